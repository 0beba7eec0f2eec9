// SPDX-License-Identifier: GPL-3.0-or-later
// ScreenSaver: holds off the screen saver and screen blanking while asked
// to, in two ways at once. On the session bus it asks the freedesktop
// org.freedesktop.ScreenSaver service (Inhibit / UnInhibit), and asks again
// when the service comes back under a new owner (a restarted desktop
// service forgets what the old one held). On an X display it suspends the X
// server's own screen saver, whose timer also drives DPMS power saving
// (MIT-SCREEN-SAVER Suspend): plain X sessions without such a service
// (openbox alone, kiosks, photo frames) blank through that timer. Where no
// bus, no service, no X display (the offscreen or Wayland platforms) or no
// such extension is there, that part does nothing and says nothing.
#pragma once

#include <QDBusConnection>
#include <QString>
#include <memory>
#include <optional>

class QDBusServiceWatcher;

class ScreenSaver {
 public:
  // The service is looked for on the session bus, reached only when first
  // asked to hold (so a run without a slide show never touches D-Bus)...
  ScreenSaver();
  // ... or on `bus`.
  explicit ScreenSaver(const QDBusConnection& bus);
  ~ScreenSaver();  // lets the screen saver go
  ScreenSaver(const ScreenSaver&) = delete;
  ScreenSaver& operator=(const ScreenSaver&) = delete;

  // true holds the screen saver off (once, however often it is called);
  // false lets it go again.
  void SetHeld(bool held);
  // Whether the bus service holds the screen saver off for us.
  bool Held() const { return m_Held; }
  // Whether the X server's screen saver (and DPMS) is suspended for us.
  bool ServerSuspended() const { return m_Suspended; }

  static constexpr int kCallTimeoutMs = 1000;  // a hung service must not stall the window

 private:
  void Inhibit();
  void UnInhibit();
  void WatchService();
  void ServiceOwnerChanged(const QString& newOwner);
  void SuspendServer(bool suspend);

  std::optional<QDBusConnection> m_Bus;
  std::unique_ptr<QDBusServiceWatcher> m_Watcher;
  bool m_Wanted = false;  // what the last SetHeld asked for
  bool m_Held = false;
  uint m_Cookie = 0;
  bool m_Suspended = false;
};
