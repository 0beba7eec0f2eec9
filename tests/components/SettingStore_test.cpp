// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/SettingStore.h"
#include "components/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include "components/SaveLeftovers.h"
#include "folders/FolderTestTools.h"

// Each test gets its own XDG_CONFIG_HOME.
class SettingStoreTest : public ::testing::Test {
 protected:
  // Whether the variable was set is kept apart from its value, because qgetenv gives an empty
  // array both for an unset and for an empty variable.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    hadConfig_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    oldConfig_ = qgetenv("XDG_CONFIG_HOME");
    UseConfigHome(dir_.path() + "/config");
  }
  // The environment belongs to the whole process, so it is put back for the tests that follow.
  void TearDown() override {
    if (hadConfig_) {
      qputenv("XDG_CONFIG_HOME", oldConfig_);
    } else {
      qunsetenv("XDG_CONFIG_HOME");
    }
  }
  // Moves File() and the environment together, so the path checked is the one a store would use.
  // Call it before opening a store.
  void UseConfigHome(const QString& path) {
    configHome_ = path;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path));
  }
  QString File() const { return configHome_ + "/orvex/orvex.conf"; }
  // Returns void because ASSERT macros need that; a failed one leaves this helper, not the calling
  // test.
  void WriteFile(const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(configHome_ + "/orvex"));
    QFile f(File());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  // A file that cannot be opened reads as empty, so a check for expected text then fails.
  QByteArray ReadFile() const {
    QFile f(File());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Setting the application name ties a store to its file, so this comes before the first value is
  // read or set.
  static void Open(SettingStore& store) { store.SetAppName(QString("orvex")); }

  QTemporaryDir dir_;
  QString configHome_;
  bool hadConfig_ = false;
  QByteArray oldConfig_;
};

TEST_F(SettingStoreTest, ValuesOutliveTheStoreWithTheirTypes) {
  // Non-ASCII letters, backslashes, separators and quotes could each end or change a value in an
  // INI file if they were written without escaping.
  const QString awkward = QString::fromUtf8("C:\\写真\\a, b;c=d \"q\"");
  {
    // This store ends before the file is read, so the second one below can get the values from
    // nowhere but the disk.
    SettingStore store;
    Open(store);
    EXPECT_EQ(store.FileName(), File());
    store.SetValue(QString("Path"), awkward);
    store.SetValue(QString("View"), QVariant::fromValue(qint32(2)));
    store.SetValue(QString("Loop"), QVariant(true));
    store.SetValue(QString("Time"), QVariant::fromValue(qint16(0)));
    store.SetValue(QString("ToolBar"), QVariant(false));
    store.SetValue(QString("Drive"), QString("@"));
    EXPECT_TRUE(store.Sync());
  }
  const QByteArray text = ReadFile();
  // A true flag is stored as -1 and a false one as 0, not as words.
  EXPECT_TRUE(text.contains("Loop=-1\n")) << text.constData();
  EXPECT_TRUE(text.contains("ToolBar=0\n"));
  EXPECT_TRUE(text.contains("View=2\n"));
  EXPECT_TRUE(text.contains("Time=0\n"));

  SettingStore store;
  Open(store);
  EXPECT_EQ(store.GetValue(QString("Path"), QString("def")), QVariant(awkward));
  // View=2 in the file carries no type of its own; the default passed along has the type that is
  // wanted.
  EXPECT_EQ(store.GetValue(QString("View"), QVariant::fromValue(qint32(0))),
            QVariant::fromValue(qint32(2)));
  EXPECT_EQ(store.GetValue(QString("Loop"), false), QVariant(true));
  EXPECT_EQ(store.GetValue(QString("Time"), QVariant::fromValue(qint16(1))),
            QVariant::fromValue(qint16(0)));
  EXPECT_EQ(store.GetValue(QString("ToolBar"), true), QVariant(false));
  EXPECT_EQ(store.GetValue(QString("Drive"), QString()), QVariant(QString("@")));
  // Absent keys give the default, of the default's type.
  EXPECT_EQ(store.GetValue(QString("StatusBar"), true), QVariant(true));
  EXPECT_EQ(store.GetValue(QString("Other"), QVariant::fromValue(qint16(5))),
            QVariant::fromValue(qint16(5)));
}

// Text that no store wrote has to end in a usable value: "abc" as View becomes 0, "yes", "true"
// and 1 count as true, and FALSE counts as false in capitals too.
TEST_F(SettingStoreTest, ValuesWrittenByHandReachTheNormalisation) {
  WriteFile(
      "[General]\nView=abc\nLoop=true\nTime=70000\nToolBar=yes\nPageBar=FALSE\nStatusBar=1\n");
  SettingStore store;
  Open(store);
  const auto& t = SettingTable();
  // Takes the two steps from file to usable value: the store gives the stored value or the table's
  // default, then normalisation brings it into range. The table is indexed by SettingId, so its
  // rows must stay in the order of the ids.
  const auto read = [&](SettingId id) {
    const QVariant stored = store.GetValue(QString(t[id].key), SettingDefault(t[id], "C:"));
    return NormaliseSetting(t[id], stored, "C:");
  };
  EXPECT_EQ(read(kSettingView), QVariant::fromValue(qint32(0)));
  EXPECT_EQ(read(kSettingLoop), QVariant(true));
  EXPECT_EQ(read(kSettingTime), QVariant::fromValue(qint16(60)));  // too big for 16 bits
  EXPECT_EQ(read(kSettingToolBar), QVariant(true));
  EXPECT_EQ(read(kSettingPageBar), QVariant(false));
  EXPECT_EQ(read(kSettingStatusBar), QVariant(true));
  // The file has no Path line, so this is the default made for "C:".
  EXPECT_EQ(read(kSettingPath), QVariant("C:"));
}

TEST_F(SettingStoreTest, DamagedFileGivesWhatCanBeReadAndIsRewrittenWhole) {
  // The second input passes its length, 29, because it contains a zero byte; without the length
  // the array would end after two bytes.
  const QByteArray damaged[] = {
      QByteArray("[General]\nView=2\nTi"),                             // cut off mid-line
      QByteArray("\xff\xfe\x00\x01garbage\nView=2\n[unclosed\n", 29),  // binary junk first
  };
  for (const QByteArray& bytes : damaged) {
    SCOPED_TRACE(bytes.toStdString());
    WriteFile(bytes);
    {
      SettingStore store;
      Open(store);
      // In the second input View=2 stands after junk and before any section header, and it is
      // still found.
      EXPECT_EQ(NormaliseView(store.GetValue(QString("View"), QVariant::fromValue(qint32(0)))), 2);
      // The first input breaks off after "Ti", which must not pass for Time, so the default 1
      // comes back.
      EXPECT_EQ(store.GetValue(QString("Time"), QVariant::fromValue(qint16(1))),
                QVariant::fromValue(qint16(1)));
      store.SetValue(QString("Time"), QVariant::fromValue(qint16(5)));
      EXPECT_TRUE(store.Sync());
    }
    const QByteArray text = ReadFile();
    EXPECT_TRUE(text.contains("Time=5\n")) << text.constData();
    // Saving writes the file anew from what was understood; neither the junk nor the half line may
    // be carried over.
    EXPECT_FALSE(text.contains("garbage"));
    EXPECT_FALSE(text.contains("\nTi\n"));
    SettingStore again;
    Open(again);
    EXPECT_EQ(again.GetValue(QString("Time"), QVariant::fromValue(qint16(1))),
              QVariant::fromValue(qint16(5)));
  }
}

TEST_F(SettingStoreTest, SaveReplacesTheFileInsteadOfRewritingIt) {
  WriteFile("[General]\nView=1\n");
  // A second name for the old file: a save in place would change it too.
  const QString oldCopy = dir_.path() + "/old.conf";
  // Both names now lead to the same file on disk. Putting a new file under the first name leaves
  // the second with the old content, while writing in place would show through both.
  ASSERT_EQ(::link(QFile::encodeName(File()).constData(), QFile::encodeName(oldCopy).constData()),
            0);
  SettingStore store;
  Open(store);
  store.SetValue(QString("View"), QVariant::fromValue(qint32(2)));
  ASSERT_TRUE(store.Sync());
  QFile old(oldCopy);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("[General]\nView=1\n"));
  EXPECT_TRUE(ReadFile().contains("View=2"));
  // Nothing but the file and its lock is left behind.
  const QStringList left = QDir(configHome_ + "/orvex").entryList(QDir::Files | QDir::Hidden);
  for (const QString& name : left) EXPECT_TRUE(name.startsWith("orvex.conf")) << name.toStdString();
}

// A value that was set must stay readable in the store when it cannot be saved, and it must stay
// waiting for the next save.
TEST_F(SettingStoreTest, UnwritableFolderKeepsValuesAndReportsTheFailedSave) {
  // A plain file where a folder should be stops every write, even for root.
  QFile blocker(dir_.path() + "/blocker");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // The configuration folder would lie below a plain file, so it cannot be created.
  UseConfigHome(dir_.path() + "/blocker/config");
  SettingStore store;
  Open(store);
  EXPECT_EQ(store.GetValue(QString("View"), QVariant::fromValue(qint32(0))),
            QVariant::fromValue(qint32(0)));
  store.SetValue(QString("View"), QVariant::fromValue(qint32(1)));
  EXPECT_FALSE(store.Sync());
  EXPECT_EQ(store.GetValue(QString("View"), QVariant::fromValue(qint32(0))),
            QVariant::fromValue(qint32(1)));
  // Once the folder can be made, the next save goes through.
  ASSERT_TRUE(QFile::remove(dir_.path() + "/blocker"));
  // No SetValue comes in between: the value from the failed save is still pending and is written
  // now.
  EXPECT_TRUE(store.Sync());
  EXPECT_TRUE(ReadFile().contains("View=1"));
}

TEST_F(SettingStoreTest, FileThatCannotBeReadGivesDefaults) {
  ASSERT_TRUE(QDir().mkpath(File()));  // a folder where the file should be
  SettingStore store;
  Open(store);
  EXPECT_EQ(store.GetValue(QString("Loop"), false), QVariant(false));
  store.SetValue(QString("Loop"), true);
  // A file cannot take the place of a folder, so the save has to report failure.
  EXPECT_FALSE(store.Sync());
}

// What killed saves leave beside the file goes when the store opens it, and only that; the
// lock of a running viewer keeps everything in place.
TEST_F(SettingStoreTest, LeftoversOfKilledSavesGoAtStartUp) {
  WriteFile("[General]\nView=2\n");
  const QString folder = configHome_ + "/orvex";
  // The lambda returns nothing, which lets ASSERT be used inside it.
  const auto make = [&](const QString& name, const QByteArray& bytes = "x") {
    QFile f(folder + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  // A lock whose process is gone: no process has this number.
  const QByteArray staleLock = "99999999\norvex\n\n";
  // Leftovers are names with exactly six letters or digits after "orvex.conf.", together with the
  // lock and the lock's own .rmlock.
  const QStringList leftovers = {"orvex.conf.Ab12Cd", "orvex.conf.zzzzzz", "orvex.conf.lock",
                                 "orvex.conf.lock.rmlock"};
  // Each of these is a near miss: a suffix of three, five or seven characters, one with a dash,
  // another base name, and a folder whose name would fit.
  const QStringList others = {"orvex.conf",         "orvex.conf.bak",    "orvex.conf.Ab12C",
                              "orvex.conf.Ab12Cde", "other.conf.Ab12Cd", "orvex.conf.Ab-2Cd",
                              "orvex.conf.Zz99Zz"};
  // Run before each of the two openings, because the second needs the stale locks back after a
  // real lock has taken their place.
  const auto prepare = [&] {
    make("orvex.conf.Ab12Cd");
    make("orvex.conf.zzzzzz");
    make("orvex.conf.lock", staleLock);
    make("orvex.conf.lock.rmlock", staleLock);
    for (const char* keep : {"orvex.conf.bak", "orvex.conf.Ab12C", "orvex.conf.Ab12Cde",
                             "other.conf.Ab12Cd", "orvex.conf.Ab-2Cd"}) {
      make(keep);
    }
    QDir().mkpath(folder + "/orvex.conf.Zz99Zz");  // a folder of that name is no leftover
  };
  // Sorted, as the expected lists are, so that the comparison does not depend on the order of
  // listing.
  const auto names = [&] {
    QStringList all =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    all.sort();
    return all;
  };

  // A viewer that is saving holds the lock: nothing is touched.
  prepare();
  {
    // The stale lock makes way for one that this process really holds. It stays held until the
    // block ends, so the store opens while a save seems to be running.
    QDir().remove(folder + "/orvex.conf.lock");
    QLockFile running(folder + "/orvex.conf.lock");
    ASSERT_TRUE(running.tryLock(0));
    SettingStore store;
    Open(store);
    EXPECT_EQ(store.GetValue(QString("View"), QVariant::fromValue(qint32(0))),
              QVariant::fromValue(qint32(2)));
    // The lock name in this list now stands for the held lock; it must survive along with the
    // temporary files and the .rmlock.
    QStringList expected = leftovers + others;
    expected.sort();
    EXPECT_EQ(names(), expected);
  }
  // No one holds it: the leftovers go, the rest stays.
  prepare();
  {
    // The lock held above is gone with its block, and prepare has put a stale one in its place, so
    // the store may clean up when it opens.
    SettingStore store;
    Open(store);
    EXPECT_EQ(store.GetValue(QString("View"), QVariant::fromValue(qint32(0))),
              QVariant::fromValue(qint32(2)));
    QStringList expected = others;
    expected.sort();
    EXPECT_EQ(names(), expected);
  }
  // A lock killed before its first byte was written goes once it is a second old.
  make("orvex.conf.lock", "");
  QFile lock(folder + "/orvex.conf.lock");
  ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
  // Setting the time back five seconds replaces waiting for the lock to age. QFile can change the
  // time just while the file is open, hence the open before and the close after.
  ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-5),
                               QFileDevice::FileModificationTime));
  lock.close();
  // The result is the number of entries removed: the empty lock is the single leftover at this
  // point.
  EXPECT_EQ(RemoveSaveLeftovers(File()), 1);
  EXPECT_FALSE(QFile::exists(folder + "/orvex.conf.lock"));
}

// A save that fails says why, and the old file stays as it was.
TEST_F(SettingStoreTest, FailedSaveGivesTheReasonAndKeepsTheOldFile) {
  // Builds the expected text from the system's own message for the error number, so the test does
  // not depend on the wording or language.
  const auto reason = [](int error) { return QString::fromLocal8Bit(std::strerror(error)); };
  struct Case {
    const char* what;
    int error;
  };
  for (const Case& c :
       {Case{"file where the folder goes", ENOTDIR}, Case{"folder where the file goes", EISDIR},
        Case{"read-only folder", EACCES}}) {
    SCOPED_TRACE(c.what);
    // Each case has a home of its own, so an obstacle set up for one cannot affect the next.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    UseConfigHome(home.path() + "/config");
    const QString folder = configHome_ + "/orvex";
    const QByteArray old = "[General]\nView=1\n";
    // Held by pointer because just the read-only case needs it, and because it has to end at a
    // chosen point before the block does.
    std::unique_ptr<PermissionsApply> permissions;
    if (c.error == ENOTDIR) {
      ASSERT_TRUE(QDir().mkpath(configHome_));
      QFile blocker(folder);
      ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    } else if (c.error == EISDIR) {
      ASSERT_TRUE(QDir().mkpath(File()));
    } else {
      WriteFile(old);
      // Mode 0555 allows listing and entering the folder but not creating or replacing entries.
      // The old file itself stays readable, so the store still loads it.
      ASSERT_TRUE(SetMode(folder, 0555));
      permissions = std::make_unique<PermissionsApply>();
      if (::geteuid() == 0 && !permissions->Ok()) {
        // The folder is made writable again before the case is skipped, so that the temporary
        // directory can be removed.
        SetMode(folder, 0755);
        continue;  // root writes whatever the mode, unless it can give that up
      }
    }
    {
      SettingStore store;
      Open(store);
      store.SetValue(QString("View"), QVariant::fromValue(qint32(2)));
      EXPECT_FALSE(store.Sync());
      // The message is the file's path, a colon and the system's reason. It is checked from both
      // ends, which leaves room for text in between.
      EXPECT_TRUE(store.LastError().startsWith(File() + ": ")) << store.LastError().toStdString();
      EXPECT_TRUE(store.LastError().endsWith(reason(c.error))) << store.LastError().toStdString();
      // Asked for separately from the store, the diagnosis must arrive at the same reason as the
      // failed save.
      EXPECT_EQ(SaveFailureReason(File()), reason(c.error));
    }
    if (c.error == EACCES) {
      EXPECT_EQ(ReadFile(), old);
      // The changed permissions end first, then the folder gets its write bit back, so that the
      // temporary directory can be deleted.
      permissions.reset();
      SetMode(folder, 0755);
      // Nothing was left in the folder by the failed save or its diagnosis.
      EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"orvex.conf"}));
    }
  }
  // Where a save can be made, there is no reason to give.
  UseConfigHome(dir_.path() + "/fine");
  // An empty string means that a save would work. The check on the next line makes sure that
  // finding this out leaves no trial file behind.
  EXPECT_EQ(SaveFailureReason(File()), QString());
  EXPECT_EQ(QDir(configHome_ + "/orvex").entryList(QDir::Files | QDir::Hidden), QStringList());
}
