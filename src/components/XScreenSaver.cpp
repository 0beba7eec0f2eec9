// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/XScreenSaver.h"

#include <QGuiApplication>

// After Qt's headers: the X headers define macros (None, Bool, KeyPress...)
// that would clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

Display* ApplicationDisplay() {
  if (!qGuiApp) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

}  // namespace

bool SuspendXScreenSaver(bool suspend) {
  Display* display = ApplicationDisplay();
  if (!display) return false;
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  // Suspend came with version 1.1 of the extension.
  if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase) ||
      !XScreenSaverQueryVersion(display, &major, &minor) || major < 1 ||
      (major == 1 && minor < 1)) {
    return false;
  }
  XScreenSaverSuspend(display, suspend ? True : False);
  XFlush(display);
  return true;
}
