// SPDX-License-Identifier: GPL-3.0-or-later
// Resolution of a path the user hands the viewer (argument or drop) into
// what the folder pane lists and selects and which picture is current.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "components/DriveMap.h"
#include "components/OpenPath.h"

namespace {

using Kind = HostPathFacts::Kind;

struct Case {
  const char* host;
  HostPathFacts facts;
  bool ok;
  const char* list;
  const char* select;
  const char* file;
  bool message;  // a sentence for standard error
};

const HostPathFacts kFolder{Kind::Folder, true, false};
const HostPathFacts kLockedFolder{Kind::Folder, false, false};
const HostPathFacts kFile{Kind::File, true, true};
const HostPathFacts kLockedFile{Kind::File, false, true};
const HostPathFacts kFileInLockedFolder{Kind::File, true, false};
const HostPathFacts kMissing{};

const Case kCases[] = {
    // A picture: its folder's parent, the folder selected, the picture current.
    {"/home/u/pics/a.jpg", kFile, true, "C:\\home\\u", "C:\\home\\u\\pics", "a.jpg", false},
    {"/home/u/pics/B.JPEG", kFile, true, "C:\\home\\u", "C:\\home\\u\\pics", "B.JPEG", false},
    // A picture at a drive's root: the drive list with the drive selected.
    {"/x.jpg", kFile, true, "@", "C:", "x.jpg", false},
    {"/media/usb/dcim.jpg", kFile, true, "@", "D:", "dcim.jpg", false},
    {"/media/usb/dcim/p.jpg", kFile, true, "D:", "D:\\dcim", "p.jpg", false},
    // A folder: its parent with itself selected, the first picture shown.
    {"/home/u/pics", kFolder, true, "C:\\home\\u", "C:\\home\\u\\pics", "", false},
    {"/home", kFolder, true, "C:", "C:\\home", "", false},
    {"/", kFolder, true, "@", "C:", "", false},
    {"/media/usb", kFolder, true, "@", "D:", "", false},
    // Another kind of file in a readable folder opens the folder, with a word.
    {"/home/u/pics/notes.txt", kFile, true, "C:\\home\\u", "C:\\home\\u\\pics", "", true},
    {"/home/u/pics/locked.txt", kLockedFile, true, "C:\\home\\u", "C:\\home\\u\\pics", "", true},
    // Nothing to open: start as without an argument, with a word.
    {"/home/u/none.jpg", kMissing, false, "", "", "", true},
    {"/home/u/locked", kLockedFolder, false, "", "", "", true},
    {"/home/u/pics/locked.jpg", kLockedFile, false, "", "", "", true},
    {"/home/u/shut/a.jpg", kFileInLockedFolder, false, "", "", "", true},
    {"/home/u/shut/a.txt", kFileInLockedFolder, false, "", "", "", true},
    // What the pane cannot show: a hidden folder.
    {"/home/u/.cache", kFolder, false, "", "", "", true},
    {"/home/u/.thumbs/a.jpg", kFile, false, "", "", "", true},
    // A file name holding "\" is one name.
    {"/home/u/a\\b.jpg", kFile, true, "C:\\home", "C:\\home\\u", "a\\b.jpg", false},
};

TEST(OpenPathTest, ResolvesEachKindOfPath) {
  const DriveMap drives("/", {{"/dev/sdb1", "/media/usb", "vfat"}});
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.host);
    const OpenTarget t = ResolveOpenPath(drives, QString::fromUtf8(c.host), c.facts);
    EXPECT_EQ(t.ok, c.ok);
    EXPECT_EQ(t.listPath, QString::fromUtf8(c.list));
    EXPECT_EQ(t.selectKey, QString::fromUtf8(c.select));
    EXPECT_EQ(t.fileName, QString::fromUtf8(c.file));
    EXPECT_EQ(!t.message.isEmpty(), c.message) << t.message.toStdString();
    if (c.message) {
      EXPECT_TRUE(t.message.startsWith(QString::fromUtf8(c.host)));
    }
  }
}

TEST(OpenPathTest, ArgumentsBecomeCleanAbsolutePaths) {
  EXPECT_EQ(AbsoluteHostPath("a.jpg", "/home/u"), "/home/u/a.jpg");
  EXPECT_EQ(AbsoluteHostPath("../v/./b/", "/home/u"), "/home/v/b");
  EXPECT_EQ(AbsoluteHostPath("/x//y/", "/home/u"), "/x/y");
  EXPECT_EQ(AbsoluteHostPath("/", "/home/u"), "/");
  EXPECT_EQ(AbsoluteHostPath("", "/home/u"), "");
}

TEST(OpenPathTest, ProbeTellsFoldersFilesAndWhatIsMissing) {
  QTemporaryDir root;
  ASSERT_TRUE(QDir(root.path()).mkpath("pics"));
  QFile f(root.filePath("pics/a.jpg"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();

  const HostPathFacts folder = ProbeHostPath(root.filePath("pics"));
  EXPECT_EQ(folder.kind, Kind::Folder);
  EXPECT_TRUE(folder.readable);
  const HostPathFacts file = ProbeHostPath(root.filePath("pics/a.jpg"));
  EXPECT_EQ(file.kind, Kind::File);
  EXPECT_TRUE(file.readable);
  EXPECT_TRUE(file.folderReadable);
  EXPECT_EQ(ProbeHostPath(root.filePath("none")).kind, Kind::Missing);
}

}  // namespace
