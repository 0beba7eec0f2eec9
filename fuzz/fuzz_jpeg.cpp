// libFuzzer target for the picture reader: whatever bytes a file holds, the
// header, EXIF and ICC parsing and the decode at every scale must neither
// crash nor hang, and the decode on the worker pool must give the picture the
// single-threaded decode gives. Not part of the normal build; see
// fuzz/README.md.
#include <QGuiApplication>
#include <QImage>

#include <cstddef>
#include <cstdint>

#include "picture/JpegPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The thread count is an input too: a first byte other than a JPEG's 0xFF
  // chooses it and is not part of the file; otherwise the length does.
  int threads = 1 + static_cast<int>(size % 8);
  if (size > 0 && data[0] != 0xFF) {
    threads = 1 + data[0] % 8;
    ++data;
    --size;
  }
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  JpegPicture picture;
  JpegPicture single;
  // A tighter bound than the program's keeps each run quick.
  picture.setMaxImageBytes(qint64{64} << 20);
  single.setMaxImageBytes(qint64{64} << 20);
  picture.setDecodeThreads(threads);
  single.setDecodeThreads(1);
  if (!picture.OpenData(bytes)) return 0;
  if (!single.OpenData(bytes)) __builtin_trap();
  const QSize full = picture.size();
  for (const QSize cover : {QSize(1, 1), full / 3, full}) {
    const QImage image = picture.Decode(cover);
    if (!image.isNull() && (image.width() <= 0 || image.height() <= 0)) __builtin_trap();
    if (image.isNull() || picture.lastDecodeWarned()) continue;
    const QImage want = single.Decode(cover);
    if (!single.lastDecodeWarned() && want != image) __builtin_trap();
  }
  return 0;
}
