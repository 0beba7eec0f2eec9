// ScreenSaver: holds off the desktop's screen saver and screen blanking while
// asked to, through the freedesktop org.freedesktop.ScreenSaver service on
// the session bus (Inhibit / UnInhibit). Where no bus or no such service is
// there, it does nothing and says nothing.
#pragma once

#include <QDBusConnection>
#include <QString>
#include <optional>

class ScreenSaver {
 public:
  // The service is looked for on the session bus, reached only when first
  // asked to hold (so a run without a slide show never touches D-Bus)...
  ScreenSaver() = default;
  // ... or on `bus`.
  explicit ScreenSaver(const QDBusConnection& bus) : m_Bus(bus) {}
  ~ScreenSaver();  // lets the screen saver go
  ScreenSaver(const ScreenSaver&) = delete;
  ScreenSaver& operator=(const ScreenSaver&) = delete;

  // true asks the service to hold the screen saver off (once, however often
  // it is called); false lets it go again.
  void SetHeld(bool held);
  bool Held() const { return m_Held; }

  static constexpr int kCallTimeoutMs = 1000;  // a hung service must not stall the window

 private:
  std::optional<QDBusConnection> m_Bus;
  bool m_Held = false;
  uint m_Cookie = 0;
};
