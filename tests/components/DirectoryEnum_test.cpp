// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/DirectoryEnum.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "folders/FolderTestTools.h"

// A folder with the awkward entries a real disk can hold: names that differ only in case,
// a name holding "\\", a name that is not UTF-8, links of every kind, a FIFO.
class DirectoryEnumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root_ = dir_.path();
    for (const char* f : {"b.jpg", "A.JPG", "a.jpg", "_x.jpeg", "notes.txt", "c\\d.jpg"}) Touch(f);
    Touch(QString::fromUtf8("写真.jpg"));
    QDir(root_).mkdir("Sub");
    QDir(root_).mkdir(".git");
    QDir(root_).mkdir("x.jpg");  // a folder that looks like a picture
    // A name that is not UTF-8 can only be made through the byte-level API.
    const QByteArray bad = QFile::encodeName(root_) + "/bad\xff.jpg";
    const int fd = ::open(bad.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    Link("Sub", "linkdir");
    Link("b.jpg", "link.jpg");
    Link("nowhere", "dangling.jpg");
    Link("loop", "loop");
    ASSERT_EQ(::mkfifo(QFile::encodeName(root_ + "/pipe.jpg").constData(), 0644), 0);
  }

  void Touch(const QString& name) {
    QFile f(root_ + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  void Link(const char* target, const char* name) {
    ASSERT_EQ(::symlink(target, QFile::encodeName(root_ + "/" + name).constData()), 0);
  }

  QTemporaryDir dir_;
  QString root_;
};

TEST_F(DirectoryEnumTest, ReadDirectoryOrdersIgnoringCaseAndFilters) {
  std::vector<DirEntry> entries;
  ASSERT_TRUE(ReadDirectory(root_, entries));
  std::vector<std::pair<QString, bool>> got;
  for (const DirEntry& e : entries) got.emplace_back(e.name, e.isFolder);
  // Upper-cased order puts "_" after the letters; "A.JPG" and "a.jpg" tie and fall back to
  // case order. The non-UTF-8 name sorts by what it reads as ("bad\uFFFD.jpg").
  const QString bad = QStringLiteral("bad") + QChar(0xDCFF) + QStringLiteral(".jpg");
  const std::vector<std::pair<QString, bool>> expected = {
      {".git", true},
      {"A.JPG", false},
      {"a.jpg", false},
      {"b.jpg", false},
      {bad, false},
      {"c\\d.jpg", false},
      {"dangling.jpg", false},
      {"link.jpg", false},
      {"linkdir", true},
      {"loop", false},
      {"notes.txt", false},
      {"pipe.jpg", false},
      {"Sub", true},
      {"x.jpg", true},
      {"_x.jpeg", false},
      {QString::fromUtf8("写真.jpg"), false},
  };
  EXPECT_EQ(got, expected);
}

TEST_F(DirectoryEnumTest, ListFilesTakesOnlyMatchingRegularFiles) {
  QStringList files;
  ASSERT_TRUE(ListFiles(root_, {"*.jpg", "*.jpeg"}, files));
  // No folder (x.jpg), FIFO or dangling link; the link to a file counts, and so do names
  // whatever their bytes.
  const QString bad = QStringLiteral("bad") + QChar(0xDCFF) + QStringLiteral(".jpg");
  const QStringList expected = {"A.JPG",    "a.jpg",    "b.jpg",   bad,
                                "c\\d.jpg", "link.jpg", "_x.jpeg", QString::fromUtf8("写真.jpg")};
  EXPECT_EQ(files, expected);

  QStringList joined;
  ASSERT_TRUE(ListFiles(root_, {"*.JPG;*.JPEG"}, joined));
  EXPECT_EQ(joined, expected);

  QStringList general;
  ASSERT_TRUE(ListFiles(root_, {"?.jp*g"}, general));
  EXPECT_EQ(general, QStringList({"A.JPG", "a.jpg", "b.jpg"}));
}

TEST_F(DirectoryEnumTest, HasSubFolderCases) {
  QDir d(root_);
  const auto make = [&](const QString& path) { ASSERT_TRUE(d.mkpath(path)); };
  make("empty");
  make("files");
  QFile(root_ + "/files/a.jpg").open(QIODevice::WriteOnly);
  make("dotonly/.git");
  make("nested/inner");
  make("viaLink");
  ASSERT_EQ(::symlink("../Sub", QFile::encodeName(root_ + "/viaLink/l").constData()), 0);
  make("deadLink");
  ASSERT_EQ(::symlink("../none", QFile::encodeName(root_ + "/deadLink/l").constData()), 0);
  make("backslash/a\\b");

  const struct {
    const char* folder;
    bool has;
  } cases[] = {{"empty", false},    {"files", false},          {"dotonly", false},
               {"nested", true},    {"viaLink", true},         {"deadLink", false},
               {"backslash", true}, {"does-not-exist", false}, {"notes.txt", false}};
  for (const auto& c : cases) EXPECT_EQ(HasSubFolder(root_ + "/" + c.folder), c.has) << c.folder;
  EXPECT_TRUE(HasSubFolder(root_));
}

TEST_F(DirectoryEnumTest, FoldersThatCannotBeOpened) {
  std::vector<DirEntry> entries = {{"stale", "stale", false}};
  QStringList files = {"stale"};
  for (const QString& path : {root_ + "/missing", root_ + "/notes.txt", QString()}) {
    EXPECT_FALSE(OpenableDirectory(path));
    EXPECT_FALSE(ReadDirectory(path, entries));
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(ListFiles(path, {"*.jpg"}, files));
    EXPECT_TRUE(files.isEmpty());
  }
  EXPECT_TRUE(OpenableDirectory(root_));
  EXPECT_TRUE(OpenableDirectory(root_ + "/linkdir"));
}

TEST_F(DirectoryEnumTest, UnreadableFolder) {
  // Root reads folders whatever their mode, unless it gives up the
  // capabilities that let it.
  const PermissionsApply permissions;
  if (::geteuid() == 0 && !permissions.Ok()) GTEST_SKIP() << "cannot drop the override";
  const QString locked = root_ + "/locked";
  ASSERT_TRUE(QDir().mkpath(locked + "/inner"));
  ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
  std::vector<DirEntry> entries;
  EXPECT_FALSE(OpenableDirectory(locked));
  EXPECT_FALSE(ReadDirectory(locked, entries));
  EXPECT_FALSE(HasSubFolder(locked));
  ::chmod(QFile::encodeName(locked).constData(), 0755);
}

TEST(DirNameLess, IsATotalOrderIgnoringCaseFirst) {
  EXPECT_TRUE(DirNameLess("apple", "Banana"));
  EXPECT_TRUE(DirNameLess("A", "a"));
  EXPECT_FALSE(DirNameLess("a", "A"));
  EXPECT_FALSE(DirNameLess("a", "a"));
  EXPECT_TRUE(DirNameLess("zeta", "_under"));
  EXPECT_TRUE(DirNameLess(QString::fromUtf8("é1"), QString::fromUtf8("É2")));
}
