// The settings file survives a kill: a process that saves with the viewer's
// store is killed with SIGKILL at random moments of its saves, and the file is
// each time either the one set or the other, whole; what the killed saves
// left beside it goes at the next start.
#include <gtest/gtest.h>
#include <signal.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

namespace {

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

bool StartSaver(QProcess& p, const QString& config, const QStringList& args) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", config);
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(ORVEX_SETTINGS_SAVER), args);
  return p.waitForStarted(10000);
}

}  // namespace

TEST(SettingsKillTest, FileIsAlwaysOneWholeSaveAfterAKill) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString config = dir.path() + "/config";
  const QString folder = config + "/orvex";
  const QString file = folder + "/orvex.conf";
  // The two complete files, as clean saves write them.
  QByteArray whole[2];
  for (int i = 0; i < 2; ++i) {
    QProcess once;
    ASSERT_TRUE(StartSaver(once, config, {QString(i ? "b" : "a")}));
    ASSERT_TRUE(once.waitForFinished(10000));
    ASSERT_EQ(once.exitCode(), 0);
    whole[i] = Read(file);
  }
  ASSERT_NE(whole[0], whole[1]);

  const quint32 seed = QRandomGenerator::global()->generate();
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  QRandomGenerator random(seed);
  int seen[2] = {0, 0};
  int leftBehind = 0;  // kills after which more than the file was in the folder
  for (int kill = 0; kill < 200; ++kill) {
    // The saver begins with the set that the file does not hold.
    const bool holdsSecond = Read(file) == whole[1];
    QProcess saver;
    ASSERT_TRUE(StartSaver(saver, config, {"loop", holdsSecond ? "a" : "b"}));
    ASSERT_TRUE(saver.waitForReadyRead(10000));
    ASSERT_EQ(saver.readLine().trimmed(), "ready");
    // None or one whole save first (at most two seconds: a lock that the last kill
    // left empty holds a save up until it is judged stale), then a moment
    // within the next one.
    const int saves = random.bounded(2);
    QElapsedTimer waited;
    waited.start();
    for (int done = 0; done < saves && waited.elapsed() < 2000;) {
      if (saver.canReadLine() || saver.waitForReadyRead(50)) {
        while (saver.canReadLine()) done += saver.readLine().trimmed() == "saved";
      }
    }
    QThread::usleep(random.bounded(3000));
    ::kill(static_cast<pid_t>(saver.processId()), SIGKILL);
    ASSERT_TRUE(saver.waitForFinished(10000));
    ASSERT_EQ(saver.exitStatus(), QProcess::CrashExit);

    const QByteArray now = Read(file);
    ASSERT_TRUE(now == whole[0] || now == whole[1])
        << "kill " << kill << ": " << now.left(200).constData();
    ++seen[now == whole[1] ? 1 : 0];
    if (QDir(folder).entryList(QDir::Files | QDir::Hidden).size() > 1) ++leftBehind;
  }
  // The kills fell in the middle of the saves, not only between them.
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
  std::printf("old/new files after the kills: %d/%d; leftovers after %d kills\n", seen[0], seen[1],
              leftBehind);

  // The next start clears what the killed saves left; the file stays as it was.
  // A lock file killed before its first byte is judged by its age.
  QThread::msleep(1100);
  QProcess next;
  ASSERT_TRUE(StartSaver(next, config, {"a"}));
  ASSERT_TRUE(next.waitForFinished(10000));
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({"orvex.conf"}));
  EXPECT_EQ(Read(file), whole[0]);
}
