// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/DesktopEntry.h"

#include <QGuiApplication>
#include <QString>

// Passes the entry's fixed name to Qt for the whole application.
void SetUpDesktopEntry() {
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
}
