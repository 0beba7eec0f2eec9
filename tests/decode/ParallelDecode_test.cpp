// The parallel paths against TurboJPEG's single-threaded decode of the same
// file at the same scale: the bytes must be the same.
#include "decode/ParallelDecode.h"

#include "decode/WorkerPool.h"
#include "picture/JpegPicture.h"
#include "picture/JpegTestEncoder.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <QImage>
#include <cstring>
#include <vector>

namespace {

// Smooth gradients with noise and a few edges: enough detail that every block
// has AC coefficients and the chroma differs from row to row.
QImage PhotoLike(int w, int h, unsigned seed) {
  QImage img(w, h, QImage::Format_RGB32);
  unsigned s = seed;
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      s = s * 1664525u + 1013904223u;
      const int n = static_cast<int>((s >> 24) & 31) - 16;
      const int edge = ((x / 23 + y / 17) & 1) * 40;
      line[x] =
          qRgb(std::clamp(x * 255 / w + n + edge, 0, 255), std::clamp(y * 255 / h + n, 0, 255),
               std::clamp((x + y) * 128 / (w + h) + n * 2 + 60 - edge, 0, 255));
    }
  }
  return img;
}

struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
};

Decoded Reference(const QByteArray& jpeg, int d, int pixelFormat) {
  tjhandle tj = tjInitDecompress();
  int w = 0, h = 0, ss = 0, cs = 0;
  tjDecompressHeader3(tj, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                      static_cast<unsigned long>(jpeg.size()), &w, &h, &ss, &cs);
  Decoded out;
  out.width = (w + d - 1) / d;
  out.height = (h + d - 1) / d;
  out.pixels.assign(std::size_t(out.width) * out.height * tjPixelSize[pixelFormat], 0);
  const int rc = tjDecompress2(tj, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                               static_cast<unsigned long>(jpeg.size()), out.pixels.data(),
                               out.width, 0, out.height, pixelFormat, TJFLAG_LIMITSCANS);
  EXPECT_EQ(rc, 0) << tjGetErrorStr2(tj);
  tjDestroy(tj);
  return out;
}

decode::Outcome Parallel(const QByteArray& jpeg, int d, int pixelFormat, int threads,
                         decode::WorkerPool& pool, Decoded& out) {
  tjhandle tj = tjInitDecompress();
  int w = 0, h = 0, ss = 0, cs = 0;
  tjDecompressHeader3(tj, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                      static_cast<unsigned long>(jpeg.size()), &w, &h, &ss, &cs);
  tjDestroy(tj);
  out.width = (w + d - 1) / d;
  out.height = (h + d - 1) / d;
  // Filled with a pattern so that a row nobody wrote shows.
  out.pixels.assign(std::size_t(out.width) * out.height * tjPixelSize[pixelFormat], 0xA5);
  const decode::OutputTarget target{out.pixels.data(),
                                    std::ptrdiff_t(out.width) * tjPixelSize[pixelFormat], out.width,
                                    out.height, pixelFormat};
  return decode::DecodeParallel(reinterpret_cast<const unsigned char*>(jpeg.constData()),
                                static_cast<std::size_t>(jpeg.size()), {w, h, cs}, d, target, pool,
                                threads);
}

struct Case {
  const char* name;
  JpegEncodeOptions::Model model;
  int lumaH, lumaV;
  int restartRows, restartMcus;
  int width, height;
};

TEST(ParallelDecode, RestartBandsAreBitIdenticalAtEveryScale) {
  using M = JpegEncodeOptions::Model;
  const Case cases[] = {
      {"4:2:0, a marker per row", M::kYCbCr, 2, 2, 1, 0, 333, 250},
      {"4:2:0, every 7 MCUs (rows not aligned)", M::kYCbCr, 2, 2, 0, 7, 333, 250},
      {"4:2:0, every MCU", M::kYCbCr, 2, 2, 0, 1, 200, 130},
      {"4:2:0, every 3 rows", M::kYCbCr, 2, 2, 3, 0, 320, 260},
      {"4:2:2, a marker per row", M::kYCbCr, 2, 1, 1, 0, 301, 203},
      {"4:4:0, a marker per row", M::kYCbCr, 1, 2, 1, 0, 301, 203},
      {"4:4:4, every 5 MCUs", M::kYCbCr, 1, 1, 0, 5, 251, 177},
      {"grey, a marker per row", M::kGray, 1, 1, 1, 0, 255, 201},
      {"CMYK, a marker per 2 rows", M::kCmyk, 1, 1, 2, 0, 160, 120},
  };
  decode::WorkerPool pool(8);
  unsigned seed = 1;
  for (const Case& c : cases) {
    JpegEncodeOptions o;
    o.model = c.model;
    o.quality = 90;
    o.lumaH = c.lumaH;
    o.lumaV = c.lumaV;
    o.restartRows = c.restartRows;
    o.restartMcus = c.restartMcus;
    const QByteArray jpeg = EncodeJpeg(PhotoLike(c.width, c.height, seed++), o);
    const int format = c.model == M::kCmyk ? TJPF_CMYK : TJPF_BGRX;
    for (int d : {1, 2, 4, 8}) {
      const Decoded want = Reference(jpeg, d, format);
      for (int threads : {1, 2, 3, 8}) {
        Decoded got;
        ASSERT_EQ(Parallel(jpeg, d, format, threads, pool, got), decode::Outcome::kDecoded)
            << c.name << " 1/" << d << ", " << threads << " threads";
        EXPECT_TRUE(got.pixels == want.pixels)
            << c.name << " 1/" << d << ", " << threads << " threads";
      }
    }
  }
}

TEST(ParallelDecode, LeavesOtherFilesAndDamagedMarkersAlone) {
  decode::WorkerPool pool(4);
  const QImage img = PhotoLike(200, 160, 7);
  JpegEncodeOptions plain;
  JpegEncodeOptions arithmetic;
  arithmetic.arithmetic = true;
  arithmetic.restartRows = 1;
  JpegEncodeOptions restart;
  restart.restartRows = 1;
  Decoded got;
  EXPECT_EQ(Parallel(EncodeJpeg(img, plain), 1, TJPF_BGRX, 4, pool, got),
            decode::Outcome::kNotHandled);
  EXPECT_EQ(Parallel(EncodeJpeg(img, arithmetic), 1, TJPF_BGRX, 4, pool, got),
            decode::Outcome::kNotHandled);

  const QByteArray good = EncodeJpeg(img, restart);
  ASSERT_EQ(Parallel(good, 1, TJPF_BGRX, 4, pool, got), decode::Outcome::kDecoded);
  // A restart marker out of turn, one missing, and the data cut short: each is
  // left to the single-threaded decode, which resynchronises and warns.
  const int first = static_cast<int>(good.indexOf(QByteArray("\xFF\xD3", 2)));
  ASSERT_GT(first, 0);
  QByteArray swapped = good;
  swapped[first + 1] = char(0xD5);
  QByteArray missing = good;
  missing.remove(first, 2);
  const QByteArray cut = good.left(good.size() * 2 / 3) + QByteArray("\xFF\xD9", 2);
  for (const QByteArray& bad : {swapped, missing, cut}) {
    EXPECT_EQ(Parallel(bad, 1, TJPF_BGRX, 4, pool, got), decode::Outcome::kNotHandled);
    JpegPicture pic;
    ASSERT_TRUE(pic.OpenData(bad));
    EXPECT_FALSE(pic.Decode(QSize(200, 160)).isNull());
    EXPECT_TRUE(pic.lastDecodeWarned());
  }
}

TEST(ParallelDecode, PictureReaderGivesTheSamePictureOnEveryThreadCount) {
  JpegEncodeOptions o;
  o.lumaH = o.lumaV = 2;
  o.restartRows = 1;
  const QImage source = PhotoLike(280, 190, 11);
  for (int orientation : {1, 3, 6, 8}) {
    JpegEncodeOptions withExif = o;
    withExif.app.push_back(Segment(0xE1, ExifWithOrientation(orientation, orientation == 6)));
    const QByteArray jpeg = EncodeJpeg(source, withExif);
    for (QSize cover : {QSize(280, 280), QSize(100, 100), QSize(30, 30)}) {
      JpegPicture single;
      single.setDecodeThreads(1);
      ASSERT_TRUE(single.OpenData(jpeg));
      const QImage want = single.Decode(cover);
      JpegPicture many;
      many.setDecodeThreads(0);
      ASSERT_TRUE(many.OpenData(jpeg));
      const QImage got = many.Decode(cover);
      EXPECT_EQ(got, want) << orientation << " " << cover.width();
      EXPECT_EQ(many.lastScaleDenominator(), single.lastScaleDenominator());
      EXPECT_FALSE(many.lastDecodeWarned());
    }
  }
}

}  // namespace
