// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/JpegCheck.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "picture/JpegTestEncoder.h"

namespace {

// Checks which paths IsValidJpeg accepts, by content and by kind of file. Each test puts its
// files, links or pipes into a temporary directory of its own and compares the verdict. The
// contents are mostly a few hand-written bytes, since the rule under test looks at the length and
// the two end markers, not at whether a picture decodes.
QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b.append(static_cast<char>(v));
  return b;
}

struct MarkerCase {
  const char* name;
  QByteArray content;
  bool valid;
};

class JpegCheckTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so no files carry over; the directory is
  // removed with it.
  QTemporaryDir dir_;
};

TEST_F(JpegCheckTest, MarkerRule) {
  ASSERT_TRUE(dir_.isValid());
  const QByteArray jpeg = EncodeJpeg(Quadrants(16, 16, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF));
  // The four- and five-byte cases pin the minimum length: FF D8 FF D9 has both markers yet fails,
  // and one byte between them is enough. Trailing bytes fail because the end marker must come
  // last.
  const MarkerCase cases[] = {
      {"empty", QByteArray(), false},
      {"one byte", Bytes({0xFF}), false},
      {"two bytes", Bytes({0xFF, 0xD8}), false},
      {"three bytes", Bytes({0xFF, 0xD8, 0xFF}), false},
      {"four bytes with both markers", Bytes({0xFF, 0xD8, 0xFF, 0xD9}), false},
      {"five bytes with both markers", Bytes({0xFF, 0xD8, 0x00, 0xFF, 0xD9}), true},
      {"markers swapped", Bytes({0xFF, 0xD9, 0x00, 0xFF, 0xD8}), false},
      {"start marker only", Bytes({0xFF, 0xD8, 0x00, 0x00, 0x00}), false},
      {"real picture", jpeg, true},
      {"picture with trailing bytes", jpeg + QByteArray(3, '\0'), false},
      {"picture with one trailing byte", jpeg + Bytes({0xFF}), false},
      {"png", Bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0}), false},
      {"text", QByteArray("just some words\n"), false},
  };
  for (const MarkerCase& c : cases) {
    const QString path = WriteFile(dir_.path(), QStringLiteral("case.jpg"), c.content);
    EXPECT_EQ(IsValidJpeg(path), c.valid) << c.name;
  }
}

TEST_F(JpegCheckTest, MissingFileIsRejectedAndNotCreated) {
  // The content would pass, so only the file's absence can cause the rejection below.
  const QString path =
      WriteFile(dir_.path(), QStringLiteral("gone.jpg"), Bytes({0xFF, 0xD8, 0x00, 0xFF, 0xD9}));
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_FALSE(IsValidJpeg(path));
  // Catches a check that opens the path in a mode that creates it.
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_FALSE(IsValidJpeg(QString()));
  // The literal keeps its embedded NUL, where a C path would stop after "a".
  EXPECT_FALSE(IsValidJpeg(dir_.path() + QStringLiteral("/a\0b.jpg")));
}

TEST_F(JpegCheckTest, OnlyRegularFilesPass) {
  const QString valid =
      WriteFile(dir_.path(), QStringLiteral("ok.jpg"), Bytes({0xFF, 0xD8, 0x00, 0xFF, 0xD9}));
  const QString link = dir_.filePath(QStringLiteral("link.jpg"));
  ASSERT_TRUE(QFile::link(valid, link));
  // Links are followed: the target's type decides, not the link's.
  EXPECT_TRUE(IsValidJpeg(link));

  const QString dangling = dir_.filePath(QStringLiteral("dangling.jpg"));
  ASSERT_TRUE(QFile::link(dir_.filePath(QStringLiteral("nowhere.jpg")), dangling));
  EXPECT_FALSE(IsValidJpeg(dangling));

  const QString folder = dir_.filePath(QStringLiteral("x.jpg"));
  ASSERT_TRUE(QDir().mkdir(folder));
  EXPECT_FALSE(IsValidJpeg(folder));

  // Opening a FIFO without a writer for reading would block; the check must not.
  const QString fifo = dir_.filePath(QStringLiteral("pipe.jpg"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_FALSE(IsValidJpeg(fifo));
  const QString fifoLink = dir_.filePath(QStringLiteral("pipelink.jpg"));
  ASSERT_TRUE(QFile::link(fifo, fifoLink));
  // A link must not hide the FIFO behind it, so the type test has to look through links too.
  EXPECT_FALSE(IsValidJpeg(fifoLink));

  // A character device that yields zero bytes without end, so reading until end of file would
  // never finish.
  EXPECT_FALSE(IsValidJpeg(QStringLiteral("/dev/zero")));
}

}  // namespace
