// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file survives a kill: a process that saves with the viewer's
// store is killed with SIGKILL at random moments of its saves, and the file is
// each time either the one set or the other, whole; what the killed saves
// left beside it goes at the next start.
#include <gtest/gtest.h>
#include <signal.h>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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
  // Each kill is aimed by the saver's own progress: right after "ready" (inside its first save)
  // or right after a "saved" (inside the save that follows), then a random moment of up to 3 ms
  // later. A loaded machine makes the saves slower, never the aim worse. The run ends after
  // 200 kills, or earlier once 30 s went by and both files were seen.
  QElapsedTimer running;
  running.start();
  int kills = 0;
  for (; kills < 200 && !(running.elapsed() > 30000 && seen[0] > 0 && seen[1] > 0); ++kills) {
    // The saver begins with the set that the file does not hold.
    const bool holdsSecond = Read(file) == whole[1];
    QProcess saver;
    ASSERT_TRUE(StartSaver(saver, config, {"loop", holdsSecond ? "a" : "b"}));
    ASSERT_TRUE(saver.waitForReadyRead(10000));
    ASSERT_EQ(saver.readLine().trimmed(), "ready");
    // None or one whole save first, then a moment within the next one. A loaded disk makes a
    // save slow: the wait is for the saver's word, with a bound far above a save's time.
    const int saves = random.bounded(2);
    QElapsedTimer waited;
    waited.start();
    for (int done = 0; done < saves;) {
      ASSERT_LT(waited.elapsed(), 30000) << "kill " << kills << ": no save ended in 30 s";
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
        << "kill " << kills << ": " << now.left(200).constData();
    ++seen[now == whole[1] ? 1 : 0];
    if (QDir(folder).entryList(QDir::Files | QDir::Hidden).size() > 1) ++leftBehind;
    // A kill between a lock's making and its first byte leaves it empty. The store takes such a
    // lock for a dead process's once it is a second old; a save that meets a younger one waits
    // for the lock's own stale time, half a minute. The next saver starts once it would be taken.
    for (const QString& lockName : {file + ".lock", file + ".lock.rmlock"}) {
      const QFileInfo lock(lockName);
      if (!lock.exists() || lock.size() != 0) continue;
      const qint64 age = lock.lastModified().msecsTo(QDateTime::currentDateTime());
      if (age < 1100) QThread::msleep(static_cast<unsigned long>(1100 - age));
    }
  }
  // The kills fell in the middle of the saves, not only between them.
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
  std::printf("a/b files after %d kills: %d/%d; leftovers after %d\n", kills, seen[0], seen[1],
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
