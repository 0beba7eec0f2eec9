// SPDX-License-Identifier: GPL-3.0-or-later
// The parallel paths against TurboJPEG's single-threaded decode of the same
// file at the same scale: the bytes must be the same.
#include "decode/ParallelDecode.h"

#include "decode/WorkerPool.h"
#include "picture/JpegPicture.h"
#include "picture/JpegTestEncoder.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <QImage>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Smooth gradients with noise and a few edges: enough detail that every block
// has AC coefficients and the chroma differs from row to row.
QImage PhotoLike(int w, int h, unsigned seed) {
  // The result depends on the arguments alone, so the reference and the parallel decode of one
  // case can be made from the same bytes on each run. Width and height must be above zero, because
  // both divide below.
  QImage img(w, h, QImage::Format_RGB32);
  unsigned s = seed;
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      // Unsigned overflow wraps by definition, so the sequence is the same on each platform.
      s = s * 1664525u + 1013904223u;
      // Taken from high bits, since the low bits of such a generator repeat after short periods.
      // The mask gives 0 to 31, so the noise runs from -16 to 15.
      const int n = static_cast<int>((s >> 24) & 31) - 16;
      // A checkerboard of 23 by 17 pixel cells. Neither size is a multiple of 8, so the edges
      // drift through the 8x8 blocks instead of lining up with them. At x=23, y=0 the sum is 1 and
      // 40 is added; at x=23, y=17 it is 2 and nothing is.
      const int edge = ((x / 23 + y / 17) & 1) * 40;
      // The clamps are needed because qRgb keeps just the low eight bits of each value. At x=332
      // of 333 the red gradient is 254, and with noise 15 and edge 40 it would reach 309 and wrap
      // round to a dark 53.
      line[x] =
          qRgb(std::clamp(x * 255 / w + n + edge, 0, 255), std::clamp(y * 255 / h + n, 0, 255),
               std::clamp((x + y) * 128 / (w + h) + n * 2 + 60 - edge, 0, 255));
    }
  }
  return img;
}

// Rows are packed with no padding between them, so comparing two pixel vectors compares picture
// bytes and nothing else.
struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
};

// The single-threaded result the parallel paths are held to. TurboJPEG is told no scale: it
// derives one from the output size it is given, so that size has to be exactly the scaled one.
Decoded Reference(const QByteArray& jpeg, int d, int pixelFormat) {
  tjhandle tj = tjInitDecompress();
  int w = 0, h = 0, ss = 0, cs = 0;
  tjDecompressHeader3(tj, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                      static_cast<unsigned long>(jpeg.size()), &w, &h, &ss, &cs);
  Decoded out;
  // Rounds up, as TurboJPEG's own scaled sizes do: 333 pixels at 1/8 give (333 + 7) / 8 = 42.
  // Rounded down to 41, the 1/8 picture would no longer fit.
  out.width = (w + d - 1) / d;
  out.height = (h + d - 1) / d;
  out.pixels.assign(std::size_t(out.width) * out.height * tjPixelSize[pixelFormat], 0);
  // A pitch of 0 means packed rows, which is how the buffer was sized.
  const int rc = tjDecompress2(tj, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                               static_cast<unsigned long>(jpeg.size()), out.pixels.data(),
                               out.width, 0, out.height, pixelFormat, TJFLAG_LIMITSCANS);
  // TurboJPEG returns -1 for a warning as well as for an error, so this also demands that the
  // reference file decodes without warnings. It is an EXPECT because an ASSERT cannot be used in a
  // function that returns a value.
  EXPECT_EQ(rc, 0) << tjGetErrorStr2(tj);
  tjDestroy(tj);
  return out;
}

// Runs the parallel entry on a buffer prepared here. The TurboJPEG handle is used for the header
// alone and is gone before the decode starts; the outcome is handed back unchecked, since several
// tests expect a refusal.
decode::Outcome Parallel(const QByteArray& jpeg, int d, int pixelFormat, int threads,
                         decode::WorkerPool& pool, Decoded& out, unsigned char fill = 0xA5) {
  tjhandle tj = tjInitDecompress();
  int w = 0, h = 0, ss = 0, cs = 0;
  tjDecompressHeader3(tj, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                      static_cast<unsigned long>(jpeg.size()), &w, &h, &ss, &cs);
  tjDestroy(tj);
  out.width = (w + d - 1) / d;
  out.height = (h + d - 1) / d;
  // Filled with a pattern so that a row nobody wrote shows.
  out.pixels.assign(std::size_t(out.width) * out.height * tjPixelSize[pixelFormat], fill);
  // The target borrows the buffer of out, so out.pixels must not be resized until the decode has
  // returned.
  const decode::OutputTarget target{out.pixels.data(),
                                    std::ptrdiff_t(out.width) * tjPixelSize[pixelFormat], out.width,
                                    out.height, pixelFormat};
  return decode::DecodeParallel(reinterpret_cast<const unsigned char*>(jpeg.constData()),
                                static_cast<std::size_t>(jpeg.size()), {w, h, cs}, d, target, pool,
                                threads);
}

// In the table below just one of restartRows and restartMcus is nonzero per entry: the interval is
// given either in MCU rows or in MCUs.
struct Case {
  const char* name;
  JpegEncodeOptions::Model model;
  int lumaH, lumaV;
  int restartRows, restartMcus;
  int width, height;
};

TEST(ParallelDecode, RestartBandsAreBitIdenticalAtEveryScale) {
  using M = JpegEncodeOptions::Model;
  // The sizes leave partial MCUs and uneven last bands. With 4:4:4, 251 pixels make 32 MCUs
  // across, which 5 does not divide, so intervals run over row ends. With a marker every 3 rows,
  // 260 lines make 17 MCU rows and so six intervals, the last of just 2 rows.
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
  // One pool serves all the decodes, so each also shows that the pool works again after the one
  // before, with a different thread count.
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
    // TurboJPEG decodes a CMYK file to CMYK pixels and not to RGB, so that case needs its own
    // format. Both formats take four bytes per pixel.
    const int format = c.model == M::kCmyk ? TJPF_CMYK : TJPF_BGRX;
    for (int d : {1, 2, 4, 8}) {
      const Decoded want = Reference(jpeg, d, format);
      // One thread must report kDecoded too: the restart path does not decline because it has no
      // helpers.
      for (int threads : {1, 2, 3, 8}) {
        Decoded got;
        ASSERT_EQ(Parallel(jpeg, d, format, threads, pool, got), decode::Outcome::kDecoded)
            << c.name << " 1/" << d << ", " << threads << " threads";
        // The whole buffer is compared, including the fourth byte of each BGRX pixel, so the
        // parallel path must fill that byte just as TurboJPEG does.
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
  // The restart markers are there on purpose: with them present, it is the arithmetic coding and
  // not a lack of markers that the decoder must decline.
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
  // The undamaged file has to take the parallel path first. Otherwise the refusals below would
  // prove nothing about the damage.
  ASSERT_EQ(Parallel(good, 1, TJPF_BGRX, 4, pool, got), decode::Outcome::kDecoded);
  // A restart marker out of turn, one missing, and the data cut short: each is
  // left to the single-threaded decode, which resynchronises and warns.
  const int first = static_cast<int>(good.indexOf(QByteArray("\xFF\xD3", 2)));
  ASSERT_GT(first, 0);
  QByteArray swapped = good;
  // The sequence now reads D2, D5, D4.
  swapped[first + 1] = char(0xD5);
  QByteArray missing = good;
  // Taking out both bytes runs two restart intervals together, and the next marker found is D4
  // where D3 is due.
  missing.remove(first, 2);
  // The end marker is put back, so the file closes properly and the loss shows only in the
  // intervals that are not there.
  const QByteArray cut = good.left(good.size() * 2 / 3) + QByteArray("\xFF\xD9", 2);
  for (const QByteArray& bad : {swapped, missing, cut}) {
    EXPECT_EQ(Parallel(bad, 1, TJPF_BGRX, 4, pool, got), decode::Outcome::kNotHandled);
    JpegPicture pic;
    // The reader is the level above: after the parallel path has declined it must still deliver a
    // picture, and report the warning.
    ASSERT_TRUE(pic.OpenData(bad));
    EXPECT_FALSE(pic.Decode(QSize(200, 160)).isNull());
    EXPECT_TRUE(pic.lastDecodeWarned());
  }
}

// Every path either declines before it writes anything or writes every byte
// of the target: a target filled in two ways beforehand ends up the same, or
// as it was.
TEST(ParallelDecode, EveryPathWritesEveryPixelOrNothing) {
  using M = JpegEncodeOptions::Model;
  const QImage img = PhotoLike(230, 170, 9);
  auto encode = [&](M model, bool progressive, int restartRows) {
    JpegEncodeOptions o;
    o.model = model;
    o.quality = 90;
    // The conditional is evaluated before either assignment, so both factors get the same value: 2
    // by 2 (4:2:0) for YCbCr, 1 by 1 for CMYK.
    o.lumaH = o.lumaV = model == M::kYCbCr ? 2 : 1;
    o.progressive = progressive;
    o.restartRows = restartRows;
    return EncodeJpeg(img, o);
  };
  // Keeps 70% of the bytes and closes the file with an end marker, so the decoder meets a proper
  // end with data missing before it.
  auto cut = [](const QByteArray& whole) {
    return whole.left(whole.size() * 7 / 10) + QByteArray("\xFF\xD9", 2);
  };
  QByteArray skipped = encode(M::kYCbCr, false, 1);
  const qsizetype rst = skipped.indexOf("\xFF\xD3");
  ASSERT_GT(rst, 0);
  // The bytes land between the end of an interval's data and its marker. As 0x55 is not FF, they
  // cannot be taken for the start of a marker.
  skipped.insert(rst, QByteArray(5, char(0x55)));
  // A late band that ends in bytes libjpeg skips, after the others are written.
  QByteArray lateDamage = encode(M::kYCbCr, false, 1);
  // The 170 lines make 11 MCU rows with 10 markers between them: D0 to D7, then D0 and D1. The
  // last D7 is therefore the eighth marker, and the damage ends the eighth row.
  const qsizetype last = lateDamage.lastIndexOf("\xFF\xD7");
  ASSERT_GT(last, 0);
  lateDamage.insert(last, QByteArray(3, char(0x55)));
  std::vector<std::pair<std::string, QByteArray>> files = {
      {"baseline", encode(M::kYCbCr, false, 0)},
      {"baseline cut", cut(encode(M::kYCbCr, false, 0))},
      {"restart", encode(M::kYCbCr, false, 1)},
      {"restart, skipped bytes", skipped},
      {"restart, late skipped bytes", lateDamage},
      {"restart cut", cut(encode(M::kYCbCr, false, 1))},
      {"restart CMYK", encode(M::kCmyk, false, 2)},
      {"progressive", encode(M::kYCbCr, true, 0)},
      {"progressive cut", cut(encode(M::kYCbCr, true, 0))},
      {"progressive CMYK", encode(M::kCmyk, true, 0)},
      {"progressive, header warns", WithJfifMajorVersion2(encode(M::kYCbCr, true, 0))},
  };
  for (NamedJpeg& f : JpegsThatFailAfterAWarning()) files.emplace_back(f.name, f.bytes);
  decode::WorkerPool pool(8);
  for (const auto& [name, jpeg] : files) {
    // The pixel format follows from the name, so a CMYK file added to the list must have CMYK in
    // its name.
    const int format = name.find("CMYK") != std::string::npos ? TJPF_CMYK : TJPF_BGRX;
    for (int d : {1, 2, 4, 8}) {
      for (int threads : {2, 8}) {
        SCOPED_TRACE(name + " 1/" + std::to_string(d) + ", " + std::to_string(threads) +
                     " threads");
        Decoded zeros, ones;
        // The two runs differ only in the fill. A byte that nobody writes keeps 0x00 in one and
        // 0xFF in the other, which no written value can hide.
        const decode::Outcome a = Parallel(jpeg, d, format, threads, pool, zeros, 0x00);
        const decode::Outcome b = Parallel(jpeg, d, format, threads, pool, ones, 0xFF);
        // The choice of path and its outcome must not depend on what the buffer held or on how the
        // threads happened to run.
        ASSERT_EQ(a, b);
        ASSERT_NE(a, decode::Outcome::kAbandoned);
        if (a == decode::Outcome::kNotHandled) {
          // After a refusal each byte must still hold its fill, so that the caller can hand the
          // same buffer to another decoder.
          EXPECT_EQ(std::count(zeros.pixels.begin(), zeros.pixels.end(), 0x00),
                    std::ptrdiff_t(zeros.pixels.size()));
          EXPECT_EQ(std::count(ones.pixels.begin(), ones.pixels.end(), 0xFF),
                    std::ptrdiff_t(ones.pixels.size()));
        } else {
          EXPECT_TRUE(zeros.pixels == ones.pixels);
        }
      }
    }
  }
  // The bands read past skipped bytes as the whole decode does, and warn
  // where it warns.
  const QByteArray clean = encode(M::kYCbCr, false, 1);
  // One file per restart marker, each with a single run of extra bytes, so that every band
  // boundary is tried on its own.
  std::vector<QByteArray> eachMarker;
  for (qsizetype at = clean.indexOf("\xFF\xD0"); at > 0;) {
    eachMarker.push_back(QByteArray(clean).insert(at, QByteArray(5, char(0x55))));
    qsizetype next = -1;
    // Works whether char is signed or not: as signed values D0 to D7 are -48 to -41, still rising
    // by one, and the increment never overflows.
    for (char m = char(0xD0); m <= char(0xD7); ++m) {
      // The search begins behind the current marker's two bytes, or it would find the same one
      // again and the loop would not end.
      const qsizetype n = clean.indexOf(QByteArray("\xFF", 1) + m, at + 2);
      // Keeps the nearest hit of the eight searches, so the walk follows the file's order without
      // relying on the numbering. With no hit, next stays -1 and the outer loop stops.
      if (n > 0 && (next < 0 || n < next)) next = n;
    }
    at = next;
  }
  // Guards against an empty or short list, with which the loop below would pass having tested
  // little.
  ASSERT_GT(eachMarker.size(), 5u);
  for (const QByteArray& jpeg : eachMarker) {
    for (int d : {1, 2, 8}) {
      Decoded got;
      const decode::Outcome outcome = Parallel(jpeg, d, TJPF_BGRX, 8, pool, got);
      tjhandle tj = tjInitDecompress();
      std::vector<unsigned char> want(got.pixels.size());
      // Without the stop-on-warning flag TurboJPEG carries on after a warning and fills the rest
      // of the picture, so its pixels can be compared in both cases.
      const int rc = tjDecompress2(tj, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                                   static_cast<unsigned long>(jpeg.size()), want.data(), got.width,
                                   0, got.height, TJPF_BGRX, 0);
      // The return value is the same for warnings and errors; only the error code tells them
      // apart, and it must be read before the handle is destroyed.
      const bool warned = rc != 0 && tjGetErrorCode(tj) == TJERR_WARNING;
      tjDestroy(tj);
      EXPECT_EQ(outcome, warned ? decode::Outcome::kWarned : decode::Outcome::kDecoded) << d;
      EXPECT_TRUE(got.pixels == want) << d;
    }
  }
}

// The decoders keep their memory from one picture to the next, trim it to
// what the last picture needed, and give it all back when asked: the
// pictures are the same whatever came before.
TEST(ParallelDecode, PicturesAreTheSameAfterTheKeptMemoryShrinksOrGoes) {
  for (const bool progressive : {false, true}) {
    JpegEncodeOptions o;
    o.quality = 90;
    o.lumaH = o.lumaV = 2;
    o.progressive = progressive;
    const QByteArray large = EncodeJpeg(PhotoLike(1200, 900, 21), o);
    const QByteArray small = EncodeJpeg(PhotoLike(300, 200, 22), o);
    // Each call uses a new JpegPicture, so whatever is carried from one decode to the next lives
    // outside the object.
    auto decode = [](const QByteArray& jpeg, QSize cover) {
      JpegPicture pic;
      pic.setDecodeThreads(0);
      EXPECT_TRUE(pic.OpenData(jpeg));
      return pic.Decode(cover);
    };
    // The second size is exactly a quarter of the large picture on each side, so the same file is
    // asked for both whole and reduced.
    for (const QSize cover : {QSize(1200, 900), QSize(300, 225)}) {
      const QImage first = decode(large, cover);
      ASSERT_FALSE(first.isNull());
      // The small picture comes between two decodes of the large one, so that the second of those
      // meets memory last used for 300 by 200 pixels and has to grow it again.
      EXPECT_FALSE(decode(small, QSize(300, 200)).isNull());
      EXPECT_EQ(decode(large, cover), first) << progressive << " after a smaller picture";
      JpegPicture::ReleaseKeptMemory();
      EXPECT_EQ(decode(large, cover), first) << progressive << " after the memory went";
      // The decode before this one started with nothing kept; this one runs on what that one left
      // behind.
      EXPECT_EQ(decode(large, cover), first) << progressive << " again";
    }
  }
}

TEST(ParallelDecode, PictureReaderGivesTheSamePictureOnEveryThreadCount) {
  JpegEncodeOptions o;
  o.lumaH = o.lumaV = 2;
  o.restartRows = 1;
  const QImage source = PhotoLike(280, 190, 11);
  // EXIF orientation 1 is upright, 3 is turned by 180 degrees, and 6 and 8 are quarter turns, for
  // which width and height change places.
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
      // Compared separately, so that a thread count that changes the choice of scale is reported
      // as that and not just as different pixels.
      EXPECT_EQ(many.lastScaleDenominator(), single.lastScaleDenominator());
      EXPECT_FALSE(many.lastDecodeWarned());
    }
  }
}

}  // namespace

#include "decode/JpegLayout.h"
#include "decode/LibjpegBand.h"
#include "decode/ProgressiveDc.h"

#include <cmath>

namespace {

// Peak signal-to-noise ratio in dB over the three colour bytes. Both vectors must have the same
// length, as the loop goes by the first. If every byte is off by 1, the mean square is 1 and the
// result 48.1 dB.
double Psnr(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  double sum = 0;
  std::size_t count = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i % 4 == 3) continue;  // the unused byte of BGRX
    const double diff = double(a[i]) - double(b[i]);
    sum += diff * diff;
    ++count;
  }
  // Equal pictures would divide by zero below. Empty input ends here as well, with a count of 0.
  if (sum == 0) return INFINITY;
  return 10 * std::log10(255.0 * 255.0 / (sum / double(count)));
}

TEST(ParallelDecode, ProgressiveAtOneEighthSkipsTheScansItDoesNotShow) {
  using M = JpegEncodeOptions::Model;
  struct P {
    const char* name;
    M model;
    int lumaH, lumaV;
  };
  const P cases[] = {{"4:2:0", M::kYCbCr, 2, 2},
                     {"4:2:2", M::kYCbCr, 2, 1},
                     {"4:4:4", M::kYCbCr, 1, 1},
                     {"grey", M::kGray, 1, 1}};
  decode::WorkerPool pool(2);
  for (const P& c : cases) {
    JpegEncodeOptions o;
    o.model = c.model;
    o.quality = 90;
    o.lumaH = c.lumaH;
    o.lumaV = c.lumaV;
    o.progressive = true;
    const QByteArray jpeg = EncodeJpeg(PhotoLike(403, 299, 5), o);
    // Points into the QByteArray, which must stay alive and unchanged while p and n are in use.
    const auto* p = reinterpret_cast<const unsigned char*>(jpeg.constData());
    const auto n = static_cast<std::size_t>(jpeg.size());
    const Decoded want = Reference(jpeg, 8, TJPF_BGRX);
    decode::JpegLayout layout;
    ASSERT_TRUE(decode::ReadLayout(p, n, layout));
    // With the AC scans it does not show left out, the picture is the same.
    Decoded got = want;
    // The copy of want supplies the dimensions; the pattern then wipes its pixels, so that the
    // comparison below cannot pass on copied data.
    std::fill(got.pixels.begin(), got.pixels.end(), 0xA5);
    const decode::OutputTarget target{got.pixels.data(), std::ptrdiff_t(got.width) * 4, got.width,
                                      got.height, TJPF_BGRX};
    // Called directly instead of through DecodeParallel, so that the result is known to come from
    // this path and no other.
    ASSERT_EQ(decode::DecodeProgressiveDc(p, n, layout, 8, target), decode::Outcome::kDecoded)
        << c.name;
    EXPECT_TRUE(got.pixels == want.pixels) << c.name;
    // At 1/8 an 8x8 luma block becomes one pixel, its mean, which the DC coefficient alone gives.
    // The last argument set to true drops the chroma's AC scans as well.
    const auto kept = decode::WithoutUnseenScans(p, n, layout, 8, false);
    const auto dcOnly = decode::WithoutUnseenScans(p, n, layout, 8, true);
    ASSERT_FALSE(dcOnly.empty());
    EXPECT_LT(kept.size(), n / 2) << c.name << ": the luma AC scans are most of the file";
    // Every AC scan left out: only the picture's chroma (scaled up by its
    // 2x2 transform in 4:2:0 and 4:2:2) loses detail.
    Decoded approx = want;
    decode::BandRequest req;
    req.jpeg = dcOnly.data();
    req.size = dcOnly.size();
    req.denominator = 8;
    req.pixelFormat = TJPF_BGRX;
    req.expectWidth = want.width;
    req.expectHeight = want.height;
    req.keepTo = want.height;
    // Without their AC scans the blocks look unfinished to libjpeg, which would then estimate the
    // missing detail from neighbouring DC values and blur what is measured here.
    req.noBlockSmoothing = true;
    req.row = [&](int y) { return approx.pixels.data() + std::size_t(y) * want.width * 4; };
    ASSERT_TRUE(decode::DecodeBand(req));
    const double psnr = Psnr(approx.pixels, want.pixels);
    RecordProperty(std::string("psnr_dc_only_") + c.name, std::to_string(psnr));
    std::printf("%s: all AC scans left out at 1/8: PSNR %.2f dB (%zu of %zu bytes)\n", c.name, psnr,
                dcOnly.size(), n);
    // 25 dB is a mean square error of about 206, or some 14 levels of 255.
    EXPECT_GT(psnr, 25.0) << c.name;
  }
  // A broken header or table of a scan that would be left out: the full decode
  // fails there, so the picture reader must still give no picture.
  JpegEncodeOptions grey;
  grey.model = M::kGray;
  grey.progressive = true;
  const QByteArray good = EncodeJpeg(PhotoLike(120, 90, 3), grey);
  // The first AC scan (spectral start above 0).
  int ac = -1;
  // The fixed offsets hold because a grey file has one component per scan: marker at 0, length at
  // 2, component count at 4, its id at 5, its tables at 6, then spectral start, end and
  // approximation bits at 7, 8 and 9.
  for (qsizetype at = good.indexOf("\xFF\xDA"); at >= 0 && ac < 0;
       at = good.indexOf("\xFF\xDA", at + 2)) {
    if (at + 9 < good.size() && good[at + 7] != 0) ac = static_cast<int>(at);
  }
  ASSERT_GT(ac, 0);
  QByteArray badBand = good;
  badBand[ac + 8] = char(70);  // Se beyond the block
  QByteArray badTable = good;
  badTable[ac + 6] = char(0x05);  // AC table 5
  QByteArray undefinedTable = good;
  // The number is within the allowed 0 to 3, unlike the one above, so only a check against the
  // tables actually defined can catch it.
  undefinedTable[ac + 6] = char(0x02);  // AC table 2, which the file never defines
  for (const QByteArray& bad : {badBand, badTable, undefinedTable}) {
    Decoded none;
    EXPECT_EQ(Parallel(bad, 8, TJPF_BGRX, 2, pool, none), decode::Outcome::kNotHandled);
    // Refused when opened (the marker walk reads every scan header) or when
    // decoded: either way no picture.
    JpegPicture pic;
    if (pic.OpenData(bad)) {
      EXPECT_TRUE(pic.Decode(QSize(1, 1)).isNull());
    }
  }

  // A file that ends (properly) before its DC is refined: the full decode
  // smooths the blocks, DC included, so this path must leave the file alone.
  {
    JpegEncodeOptions colour;
    colour.progressive = true;
    colour.lumaH = colour.lumaV = 2;
    const QByteArray whole = EncodeJpeg(PhotoLike(150, 100, 4), colour);
    const qsizetype first = whole.indexOf("\xFF\xDA");
    // Each search starts two bytes behind the previous marker. Cutting at the third scan header
    // leaves exactly the first two scans.
    const qsizetype third = whole.indexOf("\xFF\xDA", whole.indexOf("\xFF\xDA", first + 2) + 2);
    ASSERT_GT(third, 0);
    const QByteArray early = whole.left(third) + QByteArray("\xFF\xD9", 2);
    Decoded none;
    EXPECT_EQ(Parallel(early, 8, TJPF_BGRX, 2, pool, none), decode::Outcome::kNotHandled);
    JpegPicture one, many;
    one.setDecodeThreads(1);
    ASSERT_TRUE(one.OpenData(early));
    ASSERT_TRUE(many.OpenData(early));
    // The reader with its default thread setting must give the same picture as on one thread,
    // smoothing included.
    EXPECT_EQ(many.Decode(QSize(1, 1)), one.Decode(QSize(1, 1)));
  }

  // Other scales are not this path's.
  JpegEncodeOptions o;
  o.progressive = true;
  const QByteArray jpeg = EncodeJpeg(PhotoLike(100, 80, 2), o);
  decode::JpegLayout layout;
  ASSERT_TRUE(decode::ReadLayout(reinterpret_cast<const unsigned char*>(jpeg.constData()),
                                 static_cast<std::size_t>(jpeg.size()), layout));
  EXPECT_FALSE(decode::ProgressiveDcApplies(layout, 4));
  EXPECT_TRUE(decode::ProgressiveDcApplies(layout, 8));
}

}  // namespace
