// libFuzzer target for the picture reader: whatever bytes a file holds, the
// header, EXIF and ICC parsing and the decode at every scale must neither
// crash nor hang. Not part of the normal build; see fuzz/README.md.
#include <QGuiApplication>
#include <QImage>

#include <cstddef>
#include <cstdint>

#include "picture/JpegPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  JpegPicture picture;
  // A tighter bound than the program's keeps each run quick.
  picture.setMaxImageBytes(qint64{64} << 20);
  if (!picture.OpenData(QByteArray(reinterpret_cast<const char*>(data),
                                   static_cast<qsizetype>(size)))) {
    return 0;
  }
  const QSize full = picture.size();
  for (const QSize cover : {QSize(1, 1), full / 3, full}) {
    const QImage image = picture.Decode(cover);
    if (!image.isNull() && (image.width() <= 0 || image.height() <= 0)) __builtin_trap();
  }
  return 0;
}
