// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/ScreenSaver.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>

#include "components/XScreenSaver.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");

}  // namespace

ScreenSaver::ScreenSaver() = default;

ScreenSaver::ScreenSaver(const QDBusConnection& bus) : m_Bus(bus) {}

// Returns at once when nothing is held, so destruction alone never opens a bus connection.
ScreenSaver::~ScreenSaver() { SetHeld(false); }

void ScreenSaver::SetHeld(bool held) {
  if (held == m_Wanted) return;
  m_Wanted = held;
  SuspendServer(held);
  if (!m_Bus) m_Bus = QDBusConnection::sessionBus();
  if (!m_Bus->isConnected()) return;
  if (held) {
    WatchService();
    Inhibit();
  } else {
    UnInhibit();
  }
}

void ScreenSaver::SuspendServer(bool suspend) {
  if (suspend) {
    m_Suspended = SuspendXScreenSaver(true);
  } else if (m_Suspended) {
    SuspendXScreenSaver(false);
    m_Suspended = false;
  }
}

void ScreenSaver::Inhibit() {
  QDBusConnectionInterface* names = m_Bus->interface();
  if (!names || !names->isServiceRegistered(kService).value()) return;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
  call << QCoreApplication::applicationName() << QStringLiteral("slide show");
  const QDBusReply<uint> reply = m_Bus->call(call, QDBus::Block, kCallTimeoutMs);
  if (!reply.isValid()) return;
  m_Cookie = reply.value();
  m_Held = true;
}

void ScreenSaver::UnInhibit() {
  if (!m_Held) return;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
  call << m_Cookie;
  m_Bus->call(call, QDBus::Block, kCallTimeoutMs);
  m_Held = false;
  m_Cookie = 0;
}

// The service's owner is watched from the first hold on: a hold lives only
// as long as the owner that gave it, and a service that starts (or starts
// again) while we want the screen awake is asked at once.
void ScreenSaver::WatchService() {
  if (m_Watcher) return;
  m_Watcher = std::make_unique<QDBusServiceWatcher>(kService, *m_Bus,
                                                    QDBusServiceWatcher::WatchForOwnerChange);
  QObject::connect(m_Watcher.get(), &QDBusServiceWatcher::serviceOwnerChanged, m_Watcher.get(),
                   [this](const QString&, const QString&, const QString& newOwner) {
                     ServiceOwnerChanged(newOwner);
                   });
}

void ScreenSaver::ServiceOwnerChanged(const QString& newOwner) {
  // Whatever the old owner held went with it.
  m_Held = false;
  m_Cookie = 0;
  if (m_Wanted && !newOwner.isEmpty()) Inhibit();
}
