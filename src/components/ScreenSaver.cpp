/*
 * Keeps the cookie that Inhibit returns and hands it back through UnInhibit to end the hold.
 * m_Held turns true only after a valid reply, so a failed attempt leaves the object unheld and a
 * later SetHeld(true) tries again.
 */
#include "components/ScreenSaver.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");

}  // namespace

// Returns at once when nothing is held, so destruction alone never opens a bus connection.
ScreenSaver::~ScreenSaver() { SetHeld(false); }

void ScreenSaver::SetHeld(bool held) {
  if (held == m_Held) return;
  if (!m_Bus) m_Bus = QDBusConnection::sessionBus();
  if (!m_Bus->isConnected()) return;
  if (held) {
    QDBusConnectionInterface* names = m_Bus->interface();
    if (!names || !names->isServiceRegistered(kService).value()) return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    call << QCoreApplication::applicationName() << QStringLiteral("slide show");
    const QDBusReply<uint> reply = m_Bus->call(call, QDBus::Block, kCallTimeoutMs);
    if (!reply.isValid()) return;
    m_Cookie = reply.value();
    m_Held = true;
  } else {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    call << m_Cookie;
    // The reply is not examined; the hold is forgotten even if the call fails.
    m_Bus->call(call, QDBus::Block, kCallTimeoutMs);
    m_Held = false;
    m_Cookie = 0;
  }
}
