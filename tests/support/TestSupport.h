// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers the fixtures of several subsystems share: files written below
// a test's drive root, temporary roots in memory, and counting colours in a
// drawing.
#pragma once

#include <gtest/gtest.h>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRect>
#include <QString>

namespace support {

// A temporary folder template (QTemporaryDir's form) in the memory file system
// when the machine has one, else in the temporary folder: a fixture of
// thousands of folders is made and removed there without the disk.
inline QString MemoryTemplate() {
  const QFileInfo shm(QStringLiteral("/dev/shm"));
  const QString folder = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
  return folder + QStringLiteral("/orvex-test-XXXXXX");
}

// Writes bytes to path, making its folders.
inline void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

// Writes a small real JPEG of one colour to path, making its folders.
inline void WriteJpeg(const QString& path, int width, int height, QColor color) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  ASSERT_TRUE(image.save(path, "JPG", 90)) << path.toStdString();
}

// Counts the pixels of one colour in a drawing.
inline int CountColor(const QImage& image, QColor color) {
  int n = 0;
  const QRgb want = color.rgb();
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) n += (line[x] | 0xff000000) == want;
  }
  return n;
}

// The bounding box of a colour in a drawing.
inline QRect ColorBox(const QImage& image, QColor color) {
  QRect box;
  const QRgb want = color.rgb();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) | 0xff000000) == want) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

}  // namespace support
