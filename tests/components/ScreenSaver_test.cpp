// SPDX-License-Identifier: GPL-3.0-or-later
// Holding off the screen saver over D-Bus, against a stand-in for the
// desktop's org.freedesktop.ScreenSaver on a private bus of the test's own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "components/ScreenSaver.h"

namespace {

// The class info sets the interface name under which D-Bus exports the slots; without it, calls
// addressed to org.freedesktop.ScreenSaver would not match.
class FakeScreenSaver : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
 public:
  // Atomic because the slots run in the service thread while the test reads the counters from the
  // main thread.
  std::atomic<int> held{0};
  std::atomic<int> calls{0};
  std::atomic<uint> lastReleased{0};

 public Q_SLOTS:
  // The cookie is 40 plus the holds now in force, so the first is 41. An empty application name or
  // reason gives 0, which the cookie check in the test would reveal.
  uint Inhibit(const QString& application, const QString& reason) {
    ++calls;
    ++held;
    return application.isEmpty() || reason.isEmpty() ? 0 : 40 + held;
  }
  void UnInhibit(uint cookie) {
    ++calls;
    --held;
    lastReleased = cookie;
  }
};

// A private bus daemon for the test; the service, when asked for, answers
// from a thread of its own, since the viewer's calls block the main thread.
class ScreenSaverTest : public ::testing::Test {
 protected:
  // With --nofork the daemon stays this process's child and can be killed later. A skip here still
  // leads to TearDown, which therefore checks what was started.
  void SetUp() override {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
    m_Daemon.start(daemon, {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(m_Daemon.waitForStarted());
    // The address may arrive in pieces, so reading goes on until a newline, or until nothing comes
    // for five seconds.
    QByteArray line;
    while (!line.contains('\n') && m_Daemon.waitForReadyRead(5000)) line += m_Daemon.readAll();
    m_Address = QString::fromUtf8(line).trimmed();
    ASSERT_FALSE(m_Address.isEmpty());
  }

  void TearDown() override {
    if (m_ServiceThread.isRunning()) {
      m_ServiceThread.quit();
      m_ServiceThread.wait();
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("orvex-test-service"));
    QDBusConnection::disconnectFromBus(QStringLiteral("orvex-test-service-again"));
    QDBusConnection::disconnectFromBus(QStringLiteral("orvex-test-client"));
    if (m_Daemon.state() != QProcess::NotRunning) {
      m_Daemon.kill();
      m_Daemon.waitForFinished();
    }
  }

  // The service comes up on a connection of its own; `name` tells a second
  // start (a new owner) from the first.
  void OfferService(const QString& name = QStringLiteral("orvex-test-service")) {
    if (!m_ServiceThread.isRunning()) {
      m_Fake.moveToThread(&m_ServiceThread);
      m_ServiceThread.start();
    }
    QDBusConnection service = QDBusConnection::connectToBus(m_Address, name);
    ASSERT_TRUE(service.isConnected());
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &m_Fake,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
  }

  QDBusConnection Client() {
    return QDBusConnection::connectToBus(m_Address, QStringLiteral("orvex-test-client"));
  }

  QProcess m_Daemon;
  QString m_Address;
  QThread m_ServiceThread;
  FakeScreenSaver m_Fake;
};

// Four calls are expected: inhibit, release, inhibit again, and the release when the saver is
// destroyed. Repeating the current state sends nothing.
TEST_F(ScreenSaverTest, HoldsOnceAndLetsGoWithTheCookie) {
  OfferService();
  {
    ScreenSaver saver(Client());
    saver.SetHeld(true);
    saver.SetHeld(true);
    EXPECT_TRUE(saver.Held());
    EXPECT_EQ(m_Fake.held, 1);
    saver.SetHeld(false);
    EXPECT_FALSE(saver.Held());
    EXPECT_EQ(m_Fake.held, 0);
    EXPECT_EQ(m_Fake.lastReleased, 41u);
    saver.SetHeld(false);
    saver.SetHeld(true);
    EXPECT_EQ(m_Fake.held, 1);
  }
  // Going away lets the screen saver go.
  EXPECT_EQ(m_Fake.held, 0);
  EXPECT_EQ(m_Fake.calls, 4);
}

// Lets the client's connection deliver the bus's signals until `done`.
template <typename Done>
bool WaitFor(Done done) {
  QDeadlineTimer deadline(5000);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

TEST_F(ScreenSaverTest, AskedAgainWhenTheServiceRestartsOrComesLate) {
  ScreenSaver saver(Client());
  // Held while nobody offers the service: asked as soon as it comes.
  saver.SetHeld(true);
  EXPECT_FALSE(saver.Held());
  OfferService();
  ASSERT_TRUE(WaitFor([&] { return saver.Held(); }));
  EXPECT_EQ(m_Fake.held, 1);

  // The service goes and starts again under another owner, which knows
  // nothing of the old hold: it is asked again.
  QDBusConnection::disconnectFromBus(QStringLiteral("orvex-test-service"));
  ASSERT_TRUE(WaitFor([&] { return !saver.Held(); }));
  m_Fake.held = 0;
  OfferService(QStringLiteral("orvex-test-service-again"));
  ASSERT_TRUE(WaitFor([&] { return saver.Held(); }));
  EXPECT_EQ(m_Fake.held, 1);
  saver.SetHeld(false);
  EXPECT_EQ(m_Fake.held, 0);
  EXPECT_EQ(m_Fake.lastReleased, 41u);

  // Not held: a restart asks nothing. The name is free again only once the
  // bus has seen the old owner go.
  const int calls = m_Fake.calls;
  QDBusConnection::disconnectFromBus(QStringLiteral("orvex-test-service-again"));
  QDBusConnectionInterface* names = Client().interface();
  ASSERT_TRUE(WaitFor([&] {
    return !names->isServiceRegistered(QStringLiteral("org.freedesktop.ScreenSaver")).value();
  }));
  OfferService();
  QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  EXPECT_EQ(m_Fake.calls, calls);
  EXPECT_FALSE(saver.Held());
}

// Qt takes a plain function as message handler, so the count has to live outside the test.
int g_Messages = 0;
void CountMessages(QtMsgType, const QMessageLogContext&, const QString&) { ++g_Messages; }

TEST_F(ScreenSaverTest, WithoutServiceOrBusNothingHappensAndNothingIsSaid) {
  g_Messages = 0;
  const QtMessageHandler old = qInstallMessageHandler(CountMessages);
  {
    ScreenSaver saver(Client());  // a bus, but nobody offers the service
    saver.SetHeld(true);
    EXPECT_FALSE(saver.Held());
    // No X display on this platform: the server's saver is left alone.
    EXPECT_FALSE(saver.ServerSuspended());
    saver.SetHeld(false);
  }
  {
    ScreenSaver saver(QDBusConnection(QStringLiteral("no-such-connection")));
    saver.SetHeld(true);
    EXPECT_FALSE(saver.Held());
  }
  qInstallMessageHandler(old);
  EXPECT_EQ(g_Messages, 0);
}

}  // namespace

#include "ScreenSaver_test.moc"
