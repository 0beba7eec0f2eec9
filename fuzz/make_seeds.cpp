// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpus of fuzz_jpeg into the folder given as the argument:
// small pictures of every coding the reader handles, and the hostile shapes
// (many scans, size claims with padding, stray bytes, EXIF orientation types)
// made from them. All are a few kilobytes; the mutator makes the large ones.
#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>

#include "picture/HostileJpeg.h"
#include "picture/JpegTestEncoder.h"

// Encodes one synthetic image under many option sets, then derives the malformed seeds by editing
// the encoded bytes of a few of them. Any argument count other than one folder exits with 2.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(dir);
  QImage seed(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < 48; ++y) {
    // Red and green stay in range (63 * 4 = 252, 47 * 5 = 235), but x * y reaches 2961, so the
    // mask wraps blue (2961 becomes 145) and adds sharp edges to the gradients.
    for (int x = 0; x < 64; ++x) seed.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) & 0xFF));
  }
  int count = 0;
  auto put = [&](const char* name, const QByteArray& bytes) {
    WriteFile(dir, QString::fromLatin1(name) + QStringLiteral(".jpg"), bytes);
    ++count;
  };
  using M = JpegEncodeOptions::Model;
  // Each caller's lambda changes a fresh set of options, so no setting leaks from one seed into
  // the next.
  auto make = [&](auto change) {
    JpegEncodeOptions o;
    o.quality = 85;
    change(o);
    return EncodeJpeg(seed, o);
  };
  // These four are kept in variables because the hostile shapes below are built from their bytes.
  const QByteArray base = make([](auto& o) { o.lumaH = o.lumaV = 2; });
  const QByteArray prog = make([](auto& o) {
    o.progressive = true;
    o.lumaH = o.lumaV = 2;
  });
  const QByteArray greyProg = make([](auto& o) {
    o.progressive = true;
    o.model = M::kGray;
  });
  const QByteArray arithProg = make([](auto& o) { o.progressive = o.arithmetic = true; });
  put("baseline-420", base);
  put("baseline-444", make([](auto&) {}));
  put("optimised", make([](auto& o) { o.optimize = true; }));
  put("progressive-420", prog);
  put("progressive-grey", greyProg);
  put("arithmetic", make([](auto& o) { o.arithmetic = true; }));
  put("arithmetic-progressive", arithProg);
  put("restart-rows", make([](auto& o) {
        o.restartRows = 1;
        o.lumaH = o.lumaV = 2;
      }));
  put("restart-progressive", make([](auto& o) {
        o.restartRows = 1;
        o.progressive = true;
      }));
  put("cmyk", make([](auto& o) { o.model = M::kCmyk; }));
  put("ycck", make([](auto& o) { o.model = M::kYcck; }));
  put("grey", make([](auto& o) { o.model = M::kGray; }));
  put("411", make([](auto& o) { o.lumaH = 4; }));
  // Hostile shapes.
  put("scans-60", RepeatLastScan(prog, 60));
  put("scans-grey-499", RepeatLastScan(greyProg, 499));
  // Only the declared size grows: 16 million pixels are claimed, while the coded data still covers
  // 64 x 48.
  put("claim-progressive-padded", PadBeforeEnd(ForgeSize(greyProg, 4000, 4000), 64 * 1024, '\x55'));
  put("claim-arith-zeros",
      RepeatLastScan(PadBeforeEnd(ForgeSize(arithProg, 23168, 23168), 16 * 1024, '\0'), 20));
  put("claim-baseline-zeros", PadBeforeEnd(ForgeSize(base, 65500, 65500), 64 * 1024, '\0'));
  put("claim-baseline-fill", PadBeforeEnd(ForgeSize(base, 20000, 20000), 16 * 1024, '\xFF'));
  // The picture's own end marker comes 4098 bytes before the end of the file, which nevertheless
  // finishes with a second one.
  put("after-end", base + QByteArray(4096, '\x55') + QByteArray("\xFF\xD9", 2));
  put("stray-byte", InsertAfterApp0(base, QByteArray(1, '\0')));
  // The explicit length keeps the zero byte; without it the array would stop after 0xFF.
  put("stray-ff00", InsertAfterApp0(base, QByteArray("\xFF\x00x", 3)));
  // The TIFF integer types: byte, short and long, unsigned and then signed.
  static const int kTypes[] = {1, 3, 4, 6, 8, 9};
  for (int type : kTypes) {
    // Both byte orders for each type, 12 files in all.
    for (bool big : {false, true}) {
      JpegEncodeOptions o;
      o.app.push_back(Segment(0xE1, ExifWithOrientation(6, big, type)));
      const QByteArray name = "exif-type" + QByteArray::number(type) + (big ? "-mm" : "-ii");
      put(name.constData(), EncodeJpeg(seed, o));
    }
  }
  std::printf("%d seeds in %s\n", count, argv[1]);
  return 0;
}
