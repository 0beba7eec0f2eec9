// SPDX-License-Identifier: GPL-3.0-or-later
// The file list as the model of the picture sequence: which names it takes
// and in which order, the folder it reads back, failures that keep what it
// held, and the selection event on every index assignment.
#include "sequence/FileList.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/WindowFixture.h"
#include "components/DriveMap.h"
#include "components/DriveTool.h"
#include "folders/FolderTestTools.h"

// Builds a small folder tree in a temporary directory that the drive map presents as drive C:,
// points a FileList at a path such as C:\p and compares its entries, path and index with what lies
// on disk. SetUp moves the process into that directory and swaps the map before a test constructs
// its list, because a new list reads the current directory through the map. Touch and Host work on
// the host side, SetPath and FullPath on the drive side. The last test uses the real window
// instead.
class FileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Root.isValid());
    m_OldCwd = QDir::currentPath();
    QDir::setCurrent(m_Root.path());
    // Replaces the map the member was built with, rooted at "/", so that C:\p means folder p of
    // the temporary directory.
    m_Drives.SetDriveMap(DriveMap(m_Root.path(), {}));
  }
  // Runs before m_Root is destroyed, so the process is not left standing in a deleted directory.
  void TearDown() override { QDir::setCurrent(m_OldCwd); }

  QString Host(const QString& relative) const { return m_Root.filePath(relative); }
  void Touch(const QString& relative) {
    // Opening for writing creates the file but not its folders. The ASSERT below leaves only
    // Touch, not the calling test.
    QDir().mkpath(QFileInfo(Host(relative)).absolutePath());
    QFile f(Host(relative));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << relative.toStdString();
  }
  static QStringList Entries(const FileList& list) {
    QStringList out;
    for (int i = 0; i < list.ListCount(); ++i) out << list.List(i);
    return out;
  }

  QTemporaryDir m_Root;
  DriveTool m_Drives{DriveMap(QStringLiteral("/"), {})};
  QString m_OldCwd;
};

TEST_F(FileListTest, TakesMatchingFilesInNameOrderIgnoringCase) {
  for (const char* name : {"b.jpeg", "C.JPG", "a.jpg", "x.JpEg", "d.png", "e.jpg.bak", "jpg",
                           ".hidden.jpg", "Ä.jpg", "b.JPG"}) {
    Touch(QStringLiteral("p/") + QString::fromUtf8(name));
  }
  QDir().mkpath(Host("p/folder.jpg"));                           // a folder never
  ASSERT_TRUE(MakeLink(Host("p/a.jpg"), Host("p/link.jpg")));    // a link to a file
  ASSERT_TRUE(MakeLink("nowhere.jpg", Host("p/dangling.jpg")));  // a dangling link never
  ASSERT_EQ(::mkfifo(QFile::encodeName(Host("p/pipe.jpg")).constData(), 0644), 0);  // would block
  ASSERT_TRUE(MakeRawFile(Host("p"), "bad\xff.jpg"));      // no valid UTF-8: sorts as "bad\uFFFD"
  ASSERT_TRUE(MakeRawFile(Host("p"), "back\\slash.jpg"));  // one name
  FileList list(m_Drives);
  ASSERT_TRUE(list.SetPath("C:\\p"));
  EXPECT_EQ(list.Pattern(), "*.jpg;*.jpeg");
  // Case aside, b.jpeg precedes b.JPG because e sorts before g, and back\slash.jpg precedes the
  // bad one because c sorts before d. The byte 0xFF, which is no UTF-8, is kept as the lone
  // surrogate 0xDC00 + 0xFF.
  EXPECT_EQ(Entries(list),
            QStringList({".hidden.jpg", "a.jpg", "b.jpeg", "b.JPG", "back\\slash.jpg",
                         "bad" + QString(QChar(0xDCFF)) + ".jpg", "C.JPG", "link.jpg", "x.JpEg",
                         QString::fromUtf8("Ä.jpg")}));
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_EQ(list.FileName(), "");
  EXPECT_EQ(list.FullPath(), "");
  RemoveRaw(Host("p"), "bad\xff.jpg");
}

TEST_F(FileListTest, PathReadsBackWithoutATrailingSeparatorExceptAtARoot) {
  Touch("a/b/one.jpg");
  Touch("top.jpg");
  const struct {
    const char* set;
    const char* path;
    const char* fullPath;  // of the first entry
  } cases[] = {
      {"C:\\a\\b\\", "C:\\a\\b", "C:\\a\\b\\one.jpg"},
      {"C:\\a\\b", "C:\\a\\b", "C:\\a\\b\\one.jpg"},
      {"C:\\\\a\\\\\\b\\\\", "C:\\a\\b", "C:\\a\\b\\one.jpg"},
      {"C:\\", "C:", "C:\\top.jpg"},
      {"C:", "C:", "C:\\top.jpg"},
      {"C:\\\\", "C:", "C:\\top.jpg"},
  };
  FileList list(m_Drives);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    ASSERT_TRUE(list.SetPath(QString::fromUtf8(c.set)));
    EXPECT_EQ(list.Path(), c.path);
    ASSERT_TRUE(list.SetListIndex(0));
    // A root reads back as "C:" yet its entry is C:\top.jpg, so exactly one separator is put in
    // for roots and folders alike.
    EXPECT_EQ(list.FullPath(), c.fullPath);
    // The full path names the file that is really there.
    EXPECT_TRUE(QFileInfo::exists(m_Drives.Map().ToHost(list.FullPath())));
  }
}

TEST_F(FileListTest, AFolderThatCannotBeReadKeepsWhatTheListHeld) {
  Touch("good/1.jpg");
  Touch("good/2.jpg");
  Touch("afile.jpg");
  QDir().mkpath(Host("locked"));
  FileList list(m_Drives);
  ASSERT_TRUE(list.SetPath("C:\\good"));
  list.SetListIndex(1);
  ASSERT_TRUE(SetMode(Host("locked"), 0));
  PermissionsApply permissions;
  // If permissions.Ok() is false, the missing folder is tried twice instead: a process that
  // ignores mode bits, such as root's, could read the locked one.
  for (const char* bad : {"C:\\missing", "C:\\afile.jpg", "Q:\\", "C:relative", "", "@",
                          "C:\\..\\..", permissions.Ok() ? "C:\\locked" : "C:\\missing"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(list.SetPath(QString::fromUtf8(bad)));
    EXPECT_EQ(list.Path(), "C:\\good");
    EXPECT_EQ(Entries(list), QStringList({"1.jpg", "2.jpg"}));
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_EQ(list.FileName(), "2.jpg");
  }
  // Reached even after a failed check, since the loop uses EXPECT, which does not return.
  SetMode(Host("locked"), 0755);
}

TEST_F(FileListTest, EveryIndexAssignmentRaisesClickAndOutOfRangeIsRefused) {
  Touch("p/a.jpg");
  Touch("p/b.jpg");
  FileList list(m_Drives);
  ASSERT_TRUE(list.SetPath("C:\\p"));
  QSignalSpy clicks(&list, &FileList::Click);
  QStringList seen;
  // Reads the name while the signal is being delivered, so seen also proves that the new index is
  // in place before Click goes out.
  QObject::connect(&list, &FileList::Click, [&] { seen << list.FileName(); });
  EXPECT_TRUE(list.SetListIndex(1));
  EXPECT_TRUE(list.SetListIndex(1));  // the same index again
  EXPECT_TRUE(list.SetListIndex(-1));
  EXPECT_FALSE(list.SetListIndex(2));
  EXPECT_FALSE(list.SetListIndex(-2));
  EXPECT_EQ(seen, QStringList({"b.jpg", "b.jpg", ""}));
  EXPECT_EQ(clicks.count(), 3);
  EXPECT_EQ(list.ListIndex(), -1);
  // Pointing it at a folder leaves the index at -1 and raises nothing.
  list.SetListIndex(0);
  ASSERT_TRUE(list.SetPath("C:\\p"));
  EXPECT_EQ(list.ListIndex(), -1);
  // The fourth click is from SetListIndex(0) above; SetPath reset the index without adding a
  // fifth.
  EXPECT_EQ(clicks.count(), 4);
}

TEST_F(FileListTest, DisablingKeepsFolderEntriesAndIndex) {
  Touch("p/a.jpg");
  FileList list(m_Drives);
  ASSERT_TRUE(list.SetPath("C:\\p"));
  list.SetListIndex(0);
  EXPECT_TRUE(list.FolderSelected());
  // ".." selected in the pane: no folder, and the list refuses the focus.
  list.SetFolderSelected(false);
  EXPECT_FALSE(list.FolderSelected());
  EXPECT_FALSE(list.isEnabled());
  EXPECT_EQ(list.Path(), "C:\\p");
  EXPECT_EQ(list.ListCount(), 1);
  EXPECT_EQ(list.FileName(), "a.jpg");
}

TEST_F(FileListTest, StartsInTheCurrentDirectory) {
  Touch("here.jpg");
  Touch("sub/not-here.jpg");
  FileList list(m_Drives);
  // SetUp made the drive's root the current directory, hence "C:"; the file in sub stays out
  // because the list does not descend.
  EXPECT_EQ(list.Path(), "C:");
  EXPECT_EQ(Entries(list), QStringList({"here.jpg"}));
  EXPECT_EQ(list.ListIndex(), -1);
}

using FileListInWindowTest = WindowFixture;

TEST_F(FileListInWindowTest, HoldsTheFocusUnseenUnderThePictureFrame) {
  MakeJpeg("p/a.jpg");
  StartWindow();
  ClickItem("p");
  FileList* list = Window().Sequence().Files();
  list->setFocus();
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(list));
  // Wherever it lies, something else is drawn there.
  const QRect area = list->geometry();
  for (const QPoint& p : {area.topLeft(), area.center(), area.bottomRight()}) {
    // childAt gives the topmost visible child, so the list must be covered at both corners and in
    // the centre.
    EXPECT_NE(Window().Client()->childAt(p), static_cast<QWidget*>(list));
  }
}
