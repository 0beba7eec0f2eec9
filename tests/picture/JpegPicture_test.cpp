// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/JpegPicture.h"

#include <gtest/gtest.h>

#include <QColorSpace>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "picture/HostileJpeg.h"
#include "picture/JpegTestEncoder.h"

namespace {

// Any two of these colours differ by at least 192 in some channel (0x20 against 0xE0), far beyond
// kTolerance, so a quadrant shown in the wrong place cannot pass as a coding error.
constexpr QRgb kRed = 0xFFE02020;
constexpr QRgb kGreen = 0xFF20E020;
constexpr QRgb kBlue = 0xFF2020E0;
constexpr QRgb kWhite = 0xFFF0F0F0;

// Colour tolerance for solid areas after lossy coding.
constexpr int kTolerance = 24;

QImage TestQuadrants(int w, int h) { return Quadrants(w, h, kRed, kGreen, kBlue, kWhite); }

// Samples well inside the four quadrants of a decoded picture.
struct Corners {
  QRgb tl, tr, bl, br;
};
Corners Sample(const QImage& img) {
  // An eighth in from each side: for 64x48 the points are x 8 and 55, y 6 and 41, while the
  // colours meet at x 32 and y 24. Subsampled chroma blends colours near those borders, so
  // sampling closer to them would measure the blend.
  const int x0 = img.width() / 8, x1 = img.width() - 1 - img.width() / 8;
  const int y0 = img.height() / 8, y1 = img.height() - 1 - img.height() / 8;
  return {img.pixel(x0, y0), img.pixel(x1, y0), img.pixel(x0, y1), img.pixel(x1, y1)};
}

// The stored picture stays 64x32 for every orientation; only the tag in the APP1 segment (0xE1)
// changes, so any turning seen in a test comes from the reader.
QByteArray WithExif(int orientation, bool bigEndian) {
  JpegEncodeOptions o;
  o.app.push_back(Segment(0xE1, ExifWithOrientation(orientation, bigEndian)));
  return EncodeJpeg(TestQuadrants(64, 32), o);
}

TEST(JpegPictureScale, DenominatorTable) {
  // The expected value is the largest of 1, 2, 4 and 8 whose reduced sides, rounded up, still
  // cover the request on both axes. For 6000x4000 and 1200x800, 1/8 gives 750x500, too small, and
  // 1/4 gives 1500x1000, so 4. For 65535, 1/8 rounds up to 8192, which covers 8192 but not 8193.
  // Zero or negative sides ask for nothing on that axis: 100 against 20 still needs 25, hence 4.
  struct Case {
    QSize full, cover;
    int expected;
  } cases[] = {
      {{6000, 4000}, {1200, 800}, 4},   // 1500x1000 covers
      {{6000, 4000}, {1500, 1000}, 4},  // exactly covers
      {{6000, 4000}, {1501, 1000}, 2},
      {{6000, 4000}, {750, 500}, 8},
      {{6000, 4000}, {3001, 10}, 1},
      {{6000, 4000}, {9000, 6000}, 1},  // larger than the picture
      {{6001, 4001}, {751, 501}, 8},    // the decoder rounds sides up
      {{100, 100}, {0, 0}, 8},
      {{100, 100}, {-5, 20}, 4},
      {{0, 0}, {10, 10}, 1},
      {{1, 1}, {1, 1}, 8},
      {{65535, 65535}, {8192, 8192}, 8},
      {{65535, 65535}, {8193, 8192}, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JpegPicture::ScaleDenominator(c.full, c.cover), c.expected)
        << c.full.width() << "x" << c.full.height() << " cover " << c.cover.width() << "x"
        << c.cover.height();
  }
  EXPECT_EQ(JpegPicture::CoverSize({100, 50}, 1.0), QSize(100, 50));
  // 101 x 1.5 is 151.5 and 51 x 1.5 is 76.5; both must go up, or the decoded picture could be a
  // pixel short of the area it has to cover.
  EXPECT_EQ(JpegPicture::CoverSize({101, 51}, 1.5), QSize(152, 77));
  EXPECT_EQ(JpegPicture::CoverSize({0, 10}, 2.0), QSize(0, 20));
}

// Where a displayed pixel comes from in the stored picture, for each EXIF
// orientation (w and h are the stored sides).
QPoint StoredPoint(int orientation, int x, int y, int w, int h) {
  // Orientations 5 to 8 exchange the axes, so there x and y run over a displayed picture h wide
  // and w high. With 6 and a stored 64x32 picture, displayed (2, 2) comes from (2, 29), the bottom
  // left of the stored one.
  switch (orientation) {
    case 2:
      return {w - 1 - x, y};
    case 3:
      return {w - 1 - x, h - 1 - y};
    case 4:
      return {x, h - 1 - y};
    case 5:
      return {y, x};
    case 6:
      return {y, h - 1 - x};
    case 7:
      return {w - 1 - y, h - 1 - x};
    case 8:
      return {w - 1 - y, x};
    default:
      return {x, y};
  }
}

TEST(JpegPictureDecode, EveryExifOrientation) {
  // The expected colours come from the unencoded source, so the mapping in StoredPoint is checked
  // apart from the decoder's own way of turning pictures.
  const QImage stored = TestQuadrants(64, 32);
  for (bool bigEndian : {false, true}) {
    for (int o = 1; o <= 8; ++o) {
      JpegPicture pic;
      // A failed open ends the test here, since the size and pixel checks below would have no
      // picture to work on.
      ASSERT_TRUE(pic.OpenData(WithExif(o, bigEndian))) << o;
      EXPECT_EQ(pic.orientation(), o);
      // Sizes are given as displayed: from 5 on the stored 64x32 picture stands on its side.
      const QSize expected = o >= 5 ? QSize(32, 64) : QSize(64, 32);
      EXPECT_EQ(pic.size(), expected) << o;
      const QImage img = pic.Decode(expected);
      ASSERT_EQ(img.size(), expected) << o;
      EXPECT_EQ(img.format(), QImage::Format_RGB32);
      // Three pixels in from each corner is enough here: the quadrants meet at 32 and 16, both
      // multiples of 8, so without subsampling each 8x8 block holds a single colour.
      for (QPoint d :
           {QPoint(2, 2), QPoint(expected.width() - 3, 2), QPoint(2, expected.height() - 3),
            QPoint(expected.width() - 3, expected.height() - 3)}) {
        const QPoint s = StoredPoint(o, d.x(), d.y(), 64, 32);
        EXPECT_TRUE(Near(img.pixel(d), stored.pixel(s), kTolerance))
            << "orientation " << o << " at " << d.x() << "," << d.y();
      }
    }
  }
}

TEST(JpegPictureDecode, ScaledDecodeKeepsOrientationAndCovers) {
  JpegPicture pic;
  ASSERT_TRUE(pic.OpenData(WithExif(6, false)));
  // The request is in displayed coordinates. 1/8 would give 4x8, which does not cover 8x16, so the
  // choice must be 4 also when the sides are swapped.
  const QImage img = pic.Decode(QSize(8, 16));  // 1/4 of the oriented 32x64
  EXPECT_EQ(pic.lastScaleDenominator(), 4);
  EXPECT_EQ(img.size(), QSize(8, 16));
  EXPECT_EQ(pic.size(), QSize(32, 64)) << "the picture's own size does not shrink";
}

TEST(JpegPictureDecode, MalformedExifFallsBackToUpright) {
  // Dropping the six bytes of "Exif\0\0" leaves the TIFF block, where offsets count from 0: byte
  // order at 0, magic at 2, directory offset at 4, entry count at 8, then 12-byte entries at 10
  // and 22. The orientation entry is the second, with its type at 24 and its value at 30; the
  // patches below rely on this layout.
  const QByteArray good = ExifWithOrientation(6, false).mid(6);
  // Overwrites as many bytes as it is given, so the block keeps its length and the later offsets
  // stay put. It works on a copy, leaving good intact for the next case.
  auto patched = [&](int at, QByteArray bytes) {
    QByteArray t = good;
    t.replace(at, bytes.size(), bytes);
    return t;
  };
  const QByteArray cases[] = {
      QByteArray(),
      good.left(7),
      good.left(20),                                  // directory cut short
      patched(0, "XX"),                               // no byte-order mark
      patched(2, QByteArray("\x2B\x00", 2)),          // wrong magic
      patched(4, QByteArray("\xF0\xFF\xFF\xFF", 4)),  // directory far outside
      patched(4, QByteArray("\xFF\xFF\xFF\xFF", 4)),  // offset that would wrap
      patched(8, QByteArray("\x00\x00", 2)),          // empty directory
      patched(30, QByteArray("\x09\x00", 2)),         // orientation 9
      patched(24, QByteArray("\x07\x00", 2)),         // unknown type
  };
  // Each broken block must give 1, the upright orientation, rather than an error, because a bad
  // tag is no reason to refuse the picture.
  for (const QByteArray& t : cases) {
    EXPECT_EQ(
        JpegPicture::ParseExifOrientation(reinterpret_cast<const unsigned char*>(t.constData()),
                                          static_cast<std::size_t>(t.size())),
        1)
        << t.toHex().constData();
  }
  // An entry count beyond the data still finds the tag among the entries present.
  for (const QByteArray& t : {good, patched(8, QByteArray("\xFF\xFF", 2))}) {
    EXPECT_EQ(
        JpegPicture::ParseExifOrientation(reinterpret_cast<const unsigned char*>(t.constData()),
                                          static_cast<std::size_t>(t.size())),
        6);
  }
}

// The orientation tag read whatever integer type it was written with.
TEST(JpegPictureDecode, ExifOrientationOfEveryIntegerType) {
  // Values outside 1 to 8 fall back to 1. Narrowing before the range check would let some through:
  // 0x10006 cut to 16 bits is 6. For the types in the last row the 6 is still written in the
  // two-byte layout, so only the type can make the reader turn it down.
  struct Case {
    int type;
    int stored;
    int expected;
  } cases[] = {
      {1, 6, 6},  {3, 6, 6},  {4, 6, 6},  {6, 6, 6},       {8, 6, 6}, {9, 6, 6},
      {1, 8, 8},  {4, 5, 5},  {9, 3, 3},  {9, 0, 1},       {4, 9, 1}, {1, 255, 1},
      {6, -6, 1}, {8, -6, 1}, {9, -6, 1}, {4, 0x10006, 1},  // no wrap into 1..8
      {2, 6, 1},  {5, 6, 1},  {7, 6, 1},  {11, 6, 1},       // ASCII, RATIONAL, ...
  };
  for (bool bigEndian : {false, true}) {
    for (const Case& c : cases) {
      const QByteArray tiff = ExifWithOrientation(c.stored, bigEndian, c.type).mid(6);
      EXPECT_EQ(JpegPicture::ParseExifOrientation(
                    reinterpret_cast<const unsigned char*>(tiff.constData()),
                    static_cast<std::size_t>(tiff.size())),
                c.expected)
          << "type " << c.type << " value " << c.stored << (bigEndian ? " MM" : " II");
    }
  }
  // A portrait photo whose orientation is a signed long shows upright.
  JpegEncodeOptions o;
  // Type 9 in big-endian order puts the 6 in the last of the four value bytes; a reader that took
  // the first two as a short would see 0 and leave the picture at 64x32.
  o.app.push_back(Segment(0xE1, ExifWithOrientation(6, true, 9)));
  JpegPicture pic;
  ASSERT_TRUE(pic.OpenData(EncodeJpeg(TestQuadrants(64, 32), o)));
  EXPECT_EQ(pic.size(), QSize(32, 64));
}

// Every colour model, coding and sampling layout the decoder must read.
TEST(JpegPictureDecode, Variants) {
  using Model = JpegEncodeOptions::Model;
  struct Case {
    const char* name;
    JpegEncodeOptions options;
  };
  // Starts from the default options for each case, so a case differs from plain 4:4:4 only in the
  // fields its lambda sets.
  auto with = [](auto change) {
    JpegEncodeOptions o;
    change(o);
    return o;
  };
  const Case cases[] = {
      {"4:4:4", {}},
      {"4:2:0", with([](auto& o) { o.lumaH = o.lumaV = 2; })},
      {"4:2:2", with([](auto& o) { o.lumaH = 2; })},
      {"4:4:0", with([](auto& o) { o.lumaV = 2; })},
      {"4:1:1", with([](auto& o) { o.lumaH = 4; })},
      {"3x1, unnamed layout", with([](auto& o) { o.lumaH = 3; })},
      {"progressive", with([](auto& o) {
         o.progressive = true;
         o.lumaH = o.lumaV = 2;
       })},
      {"arithmetic", with([](auto& o) {
         o.arithmetic = true;
         o.lumaH = o.lumaV = 2;
       })},
      {"arithmetic progressive", with([](auto& o) { o.arithmetic = o.progressive = true; })},
      {"restart markers", with([](auto& o) {
         o.restartRows = 1;
         o.lumaH = o.lumaV = 2;
       })},
  };
  // The border at y 24 is no multiple of 16, so with 2x2 sampling it runs through the middle of
  // chroma blocks; the points that Sample picks lie in blocks of one colour.
  const QImage source = TestQuadrants(64, 48);
  const Corners want = Sample(source);
  for (const Case& c : cases) {
    JpegPicture pic;
    ASSERT_TRUE(pic.OpenData(EncodeJpeg(source, c.options))) << c.name;
    const QImage img = pic.Decode(QSize(64, 48));
    ASSERT_EQ(img.size(), QSize(64, 48)) << c.name;
    // These files are undamaged, so a warning would mean the decoder misread a valid layout even
    // if the colours happen to come close.
    EXPECT_FALSE(pic.lastDecodeWarned()) << c.name;
    const Corners got = Sample(img);
    EXPECT_TRUE(Near(got.tl, want.tl, kTolerance)) << c.name;
    EXPECT_TRUE(Near(got.tr, want.tr, kTolerance)) << c.name;
    EXPECT_TRUE(Near(got.bl, want.bl, kTolerance)) << c.name;
    EXPECT_TRUE(Near(got.br, want.br, kTolerance)) << c.name;
    // And a reduced decode of the same file.
    const QImage small = pic.Decode(QSize(8, 6));
    // Exactly an eighth of 64x48, so this drives the smallest output scale through every sampling
    // layout.
    EXPECT_EQ(small.size(), QSize(8, 6)) << c.name;
  }

  // Grey: every channel carries the luminance.
  JpegEncodeOptions grey;
  grey.model = Model::kGray;
  JpegPicture pic;
  ASSERT_TRUE(pic.OpenData(EncodeJpeg(source, grey)));
  const QImage img = pic.Decode(QSize(64, 48));
  ASSERT_FALSE(img.isNull());
  const QRgb p = img.pixel(4, 4);
  EXPECT_EQ(qRed(p), qGreen(p));
  EXPECT_EQ(qGreen(p), qBlue(p));
  // qGray weighs the channels differently from JPEG luminance: kRed gives 98 by qGray and about 89
  // by 0.299, 0.587 and 0.114. The tolerance has to take in this gap as well as the coding loss.
  EXPECT_NEAR(qRed(p), qGray(kRed), kTolerance);
  // The bottom right point also checks that a one-component file fills the alpha byte of the
  // output.
  EXPECT_EQ(qAlpha(img.pixel(60, 40)), 255);
}

TEST(JpegPictureDecode, FourInkModels) {
  using Model = JpegEncodeOptions::Model;
  // Stored ink values C, M, Y, K in the pixel's R, G, B and alpha bytes.
  QImage inks(32, 32, QImage::Format_ARGB32);
  // With inverted inks a channel is ink times K over 255, so 255 with K 128 gives 128. With plain
  // inks both are first taken from 255: cyan 255 leaves red at 0, and K 0 leaves the others at
  // 255.
  struct Case {
    const char* name;
    Model model;
    bool adobe;
    QRgb stored;
    QRgb expected;
  } cases[] = {
      // Adobe's inverted inks: 255 means none. Full magenta and yellow is red.
      {"Adobe CMYK red", Model::kCmyk, true, qRgba(255, 0, 0, 255), qRgb(255, 0, 0)},
      {"Adobe CMYK half black", Model::kCmyk, true, qRgba(255, 255, 255, 128), qRgb(128, 128, 128)},
      {"YCCK red", Model::kYcck, true, qRgba(255, 0, 0, 255), qRgb(255, 0, 0)},
      // Without the Adobe marker the inks are plain: 0 means none.
      {"plain CMYK cyan", Model::kCmyk, false, qRgba(255, 0, 0, 0), qRgb(0, 255, 255)},
      {"plain CMYK white", Model::kCmyk, false, qRgba(0, 0, 0, 0), qRgb(255, 255, 255)},
  };
  for (const Case& c : cases) {
    // The fill writes the raw pixel value. The image format must keep alpha unmultiplied, because
    // alpha is K here and a K of 0 would otherwise wipe out the other three inks.
    inks.fill(c.stored);
    JpegEncodeOptions o;
    o.model = c.model;
    // EncodeJpeg reads this flag only for kCmyk; a YCCK file keeps the marker that libjpeg writes
    // for that colour space.
    o.adobeMarker = c.adobe;
    JpegPicture pic;
    ASSERT_TRUE(pic.OpenData(EncodeJpeg(inks, o))) << c.name;
    const QImage img = pic.Decode(QSize(32, 32));
    ASSERT_EQ(img.format(), QImage::Format_RGB32) << c.name;
    EXPECT_TRUE(Near(img.pixel(16, 16), c.expected, 6))
        << c.name << " got " << std::hex << img.pixel(16, 16);
  }
}

TEST(JpegPictureDecode, IccProfileIsReassembledAndApplied) {
  QImage source(32, 32, QImage::Format_RGB32);
  source.fill(qRgb(200, 100, 50));
  JpegPicture plain;
  ASSERT_TRUE(plain.OpenData(EncodeJpeg(source)));
  EXPECT_TRUE(plain.iccProfile().isEmpty());
  // The baseline for the rest of the test: later pictures hold the same pixels and differ only in
  // their profile, so they are compared with this value and not with the source colour.
  const QRgb plainPixel = plain.Decode(QSize(32, 32)).pixel(16, 16);

  // An sRGB profile changes nothing.
  JpegEncodeOptions srgb;
  srgb.icc = QColorSpace(QColorSpace::SRgb).iccProfile();
  JpegPicture tagged;
  ASSERT_TRUE(tagged.OpenData(EncodeJpeg(source, srgb)));
  // Compares the whole profile byte for byte, so the chunk headers that the library adds must have
  // been stripped.
  EXPECT_EQ(tagged.iccProfile(), srgb.icc);
  EXPECT_EQ(tagged.Decode(QSize(32, 32)).pixel(16, 16), plainPixel);

  // A wide-gamut profile, split by hand into chunks written out of order.
  const QByteArray wide = QColorSpace(QColorSpace::ProPhotoRgb).iccProfile();
  ASSERT_GT(wide.size(), 100);
  const qsizetype half = wide.size() / 2;
  auto chunk = [](int seq, int count, const QByteArray& part) {
    // An ICC chunk is an APP2 segment (0xE2): the 12-byte name with its closing zero, a sequence
    // number counted from 1, the chunk count, then the data. The explicit length 12 keeps the
    // zero, which a plain C string would lose.
    return Segment(0xE2, QByteArray("ICC_PROFILE\0", 12) + char(seq) + char(count) + part);
  };
  JpegEncodeOptions split;
  // Chunk 2 goes first, so joining the data in file order would give the two halves swapped;
  // mid(half) also takes the extra byte of an odd size.
  split.app = {chunk(2, 2, wide.mid(half)), chunk(1, 2, wide.left(half))};
  JpegPicture converted;
  ASSERT_TRUE(converted.OpenData(EncodeJpeg(source, split)));
  EXPECT_EQ(converted.iccProfile(), wide);
  const QRgb widePixel = converted.Decode(QSize(32, 32)).pixel(16, 16);
  EXPECT_FALSE(Near(widePixel, plainPixel, 10)) << std::hex << widePixel << " " << plainPixel;
  EXPECT_GT(qRed(widePixel), qRed(plainPixel)) << "ProPhoto's orange is more saturated in sRGB";

  // A sequence with a chunk missing, or with a chunk twice, is ignored.
  for (const auto& app :
       {std::vector<QByteArray>{chunk(1, 2, wide.left(half))},
        std::vector<QByteArray>{chunk(1, 2, wide.left(half)), chunk(1, 2, wide.mid(half))}}) {
    JpegEncodeOptions broken;
    // The first list announces two chunks and holds one; the second holds two, both numbered 1.
    // Either way chunk 2 is absent, and the picture must still open and show as if it had no
    // profile.
    broken.app = app;
    JpegPicture pic;
    ASSERT_TRUE(pic.OpenData(EncodeJpeg(source, broken)));
    EXPECT_TRUE(pic.iccProfile().isEmpty());
    EXPECT_EQ(pic.Decode(QSize(32, 32)).pixel(16, 16), plainPixel);
  }
}

TEST(JpegPictureDecode, MemoryBoundPicksCoarserScale) {
  JpegPicture pic;
  ASSERT_TRUE(pic.OpenData(EncodeJpeg(TestQuadrants(400, 200))));
  // Room for exactly 100x50 pixels at four bytes, 20000 bytes. Full size needs 320000 and 1/2
  // needs 80000, so 1/4 is the first that fits, and the limit itself is allowed.
  pic.setMaxImageBytes(100 * 50 * 4);
  const QImage img = pic.Decode(QSize(400, 200));
  EXPECT_EQ(img.size(), QSize(100, 50));
  EXPECT_EQ(pic.lastScaleDenominator(), 4);
  // 400 bytes against the 5000 that 50x25 pixels need at 1/8. The limit is changed on an open
  // picture and must count for the next Decode.
  pic.setMaxImageBytes(10 * 10 * 4);
  EXPECT_TRUE(pic.Decode(QSize(400, 200)).isNull()) << "not even 1/8 fits";
}

TEST(JpegPictureDecode, TruncatedFileDecodesWithWarning) {
  JpegEncodeOptions o;
  o.quality = 90;
  QImage noisy(256, 256, QImage::Format_RGB32);
  for (int y = 0; y < 256; ++y) {
    // A busy pattern spreads entropy data over the whole picture, so cutting the file loses real
    // image data.
    for (int x = 0; x < 256; ++x) noisy.setPixel(x, y, qRgb(x, y, (x * y) & 0xFF));
  }
  const QByteArray full = EncodeJpeg(noisy, o);
  for (bool progressive : {false, true}) {
    o.progressive = progressive;
    const QByteArray whole = EncodeJpeg(noisy, o);
    // Keeps six tenths of the file and closes it with an end marker, so the file ends in a regular
    // way and only the picture data is short.
    const QByteArray cut = whole.left(whole.size() * 6 / 10) + QByteArray("\xFF\xD9", 2);
    JpegPicture pic;
    ASSERT_TRUE(pic.OpenData(cut)) << progressive;
    const QImage img = pic.Decode(QSize(256, 256));
    EXPECT_EQ(img.size(), QSize(256, 256)) << progressive;
    EXPECT_TRUE(pic.lastDecodeWarned()) << progressive;
  }
  JpegPicture pic;
  // The control case, encoded before the loop and therefore baseline: the same picture uncut must
  // not warn.
  ASSERT_TRUE(pic.OpenData(full));
  EXPECT_FALSE(pic.Decode(QSize(256, 256)).isNull());
  EXPECT_FALSE(pic.lastDecodeWarned());
}

// What a decode gives, by kind of file, must not depend on the scale or on
// the number of threads: a picture, whether libjpeg warned on the way, or
// nothing at all for a file whose decode stops with an error.
TEST(JpegPictureDecode, EveryPathGivesTheSameVerdict) {
  QImage noisy(240, 176, QImage::Format_RGB32);
  for (int y = 0; y < noisy.height(); ++y) {
    for (int x = 0; x < noisy.width(); ++x) noisy.setPixel(x, y, qRgb(x, y, (x * y) & 0xFF));
  }
  auto encode = [&](bool progressive, int restartRows) {
    JpegEncodeOptions o;
    o.quality = 90;
    o.lumaH = o.lumaV = 2;
    o.progressive = progressive;
    o.restartRows = restartRows;
    return EncodeJpeg(noisy, o);
  };
  auto cut = [](const QByteArray& whole) {
    return whole.left(whole.size() * 7 / 10) + QByteArray("\xFF\xD9", 2);
  };
  // Bytes no block uses before a restart marker, which libjpeg skips with a
  // warning.
  QByteArray damaged = encode(false, 1);
  const qsizetype rst = damaged.indexOf("\xFF\xD4");
  ASSERT_GT(rst, 0);
  damaged.insert(rst, QByteArray(5, char(0x55)));
  enum class Want { kPicture, kWarned, kNothing };
  struct Case {
    std::string name;
    QByteArray bytes;
    Want want;
    // At 1/8 the scans that carry only the AC coefficients of a picture's
    // 1x1 components are never read, on any number of threads: a cut among
    // them does not change the picture, nor draw a warning.
    bool cutInUnreadScans = false;
  };
  std::vector<Case> cases = {
      {"baseline", encode(false, 0), Want::kPicture},
      {"restart", encode(false, 1), Want::kPicture},
      {"progressive", encode(true, 0), Want::kPicture},
      {"baseline, header warns", WithJfifMajorVersion2(encode(false, 0)), Want::kWarned},
      {"restart, header warns", WithJfifMajorVersion2(encode(false, 1)), Want::kWarned},
      {"progressive, header warns", WithJfifMajorVersion2(encode(true, 0)), Want::kWarned},
      {"baseline, cut", cut(encode(false, 0)), Want::kWarned},
      {"progressive, cut", cut(encode(true, 0)), Want::kWarned, true},
      {"restart, damaged interval", damaged, Want::kWarned},
  };
  for (NamedJpeg& f : JpegsThatFailAfterAWarning()) {
    cases.push_back({f.name, std::move(f.bytes), Want::kNothing});
  }
  for (const Case& c : cases) {
    for (const QSize cover : {QSize(240, 176), QSize(120, 88), QSize(60, 44), QSize(30, 22)}) {
      QImage first;
      for (const int threads : {1, 0}) {
        SCOPED_TRACE(c.name + ", cover " + std::to_string(cover.width()) + ", threads " +
                     std::to_string(threads));
        JpegPicture pic;
        pic.setDecodeThreads(threads);
        ASSERT_TRUE(pic.OpenData(c.bytes));
        const QImage image = pic.Decode(cover);
        EXPECT_EQ(image.isNull(), c.want == Want::kNothing);
        const bool unread = c.cutInUnreadScans && pic.lastScaleDenominator() == 8;
        EXPECT_EQ(pic.lastDecodeWarned(), c.want == Want::kWarned && !unread);
        if (threads == 1) first = image;
        // The pool's restart bands give libjpeg's own picture, damaged or not.
        if (threads == 0 && c.name.rfind("restart", 0) == 0) {
          EXPECT_EQ(image, first);
        }
      }
    }
  }
}

TEST(JpegPictureDecode, RefusesGarbageAndImpossibleHeaders) {
  const QByteArray good = EncodeJpeg(TestQuadrants(64, 32));
  // The "no start marker" case drops the first two bytes and relies on a proper marker following
  // them.
  ASSERT_EQ(good.mid(2, 2), QByteArray("\xFF\xE0", 2)) << "JFIF header expected";
  const int sof = static_cast<int>(good.indexOf(QByteArray("\xFF\xC0", 2)));
  // A search that finds nothing gives -1, and forgedSize would then write into unrelated bytes and
  // leave the cases below testing something else.
  ASSERT_GT(sof, 0);

  // Counted from the FF of the frame header: two marker bytes, two of length and one of precision,
  // then height at 5 and width at 7, high byte first. 60000 is 0xEA60, written as EA and 60.
  auto forgedSize = [&](const QByteArray& base, int at, int w, int h) {
    QByteArray b = base;
    b[at + 5] = char(h >> 8);
    b[at + 6] = char(h & 0xFF);
    b[at + 7] = char(w >> 8);
    b[at + 8] = char(w & 0xFF);
    return b;
  };
  // A restart interval segment one byte too long, which libjpeg refuses.
  QByteArray longDri = good;
  // The segment goes in just before the scan header. Its length field says 5: two for itself, two
  // for the interval and one byte too many, where a valid one says 4.
  longDri.insert(longDri.indexOf(QByteArray("\xFF\xDA", 2)),
                 QByteArray("\xFF\xDD\x00\x05\x00\x01\x00", 7));
  JpegEncodeOptions po;
  po.progressive = true;
  const QByteArray prog = EncodeJpeg(TestQuadrants(64, 32), po);
  const int psof = static_cast<int>(prog.indexOf(QByteArray("\xFF\xC2", 2)));
  ASSERT_GT(psof, 0);

  // "header only" stops at offset 8 of the frame header, after the high byte of the width, so the
  // size cannot be read in full.
  struct Case {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"no start marker", good.mid(2)},
      {"header only", good.left(sof + 8)},
      {"60000 x 60000 in a small file", forgedSize(good, sof, 60000, 60000)},
      {"65535 x 65535 progressive", forgedSize(prog, psof, 65535, 65535)},
      {"zero width", forgedSize(good, sof, 0, 32)},
      {"zero height", forgedSize(good, sof, 64, 0)},
      {"just the markers", QByteArray("\xFF\xD8\x00\xFF\xD9", 5)},
      {"restart interval segment of 5 bytes", longDri},
      {"nothing", QByteArray()},
  };
  // The forged sizes are impossible only because the file is tiny: 60000 x 60000 means 7500 x 7500
  // blocks in each component, far more than 4096 bytes can code.
  ASSERT_LT(good.size(), 4096);
  for (const Case& c : cases) {
    JpegPicture pic;
    EXPECT_FALSE(pic.OpenData(c.bytes)) << c.name;
    // A refused file must leave neither a size nor anything to decode.
    EXPECT_TRUE(pic.size().isEmpty()) << c.name;
    EXPECT_TRUE(pic.Decode(QSize(64, 32)).isNull()) << c.name;
  }
}

// A multi-scan file makes the decoder hold every coefficient of the whole
// picture, whatever the output scale; a single interleaved scan does not.
TEST(JpegPictureDecode, CoefficientMemoryBoundsOnlyMultiScanFiles) {
  QImage noise(512, 512, QImage::Format_RGB32);
  QRandomGenerator rng(7);
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) noise.setPixel(x, y, rng.generate() | 0xFF000000u);
  }
  // Tries the baseline frame marker, then the progressive one. Within scan data an FF byte is
  // followed by 00 or a restart number, so the search cannot hit picture data by chance.
  auto forged = [](QByteArray b, int w, int h) {
    int at = -1;
    for (const char* sof : {"\xFF\xC0", "\xFF\xC2"}) {
      if (at < 0) at = static_cast<int>(b.indexOf(QByteArray(sof, 2)));
    }
    b[at + 5] = char(h >> 8);
    b[at + 6] = char(h & 0xFF);
    b[at + 7] = char(w >> 8);
    b[at + 8] = char(w & 0xFF);
    return b;
  };
  JpegEncodeOptions o;
  o.quality = 100;
  const QByteArray baseline = EncodeJpeg(noise, o);
  o.progressive = true;
  const QByteArray progressive = EncodeJpeg(noise, o);
  // 16000 x 16000 in three full-resolution components: 2000 x 2000 blocks each,
  // which the entropy data could hold (the baseline file's with some padding:
  // its blocks take four bits at least), but 1.5 GiB of coefficients.
  ASSERT_GT(progressive.size(), 2000 * 2000 / 8);
  JpegPicture pic;
  EXPECT_FALSE(pic.OpenData(forged(progressive, 16000, 16000)));
  // Checks the reason too, since a refusal for too little data would also make OpenData return
  // false and hide a broken memory rule.
  EXPECT_EQ(pic.lastVerdict(), JpegVerdict::kCoefficientsTooLarge);
  ASSERT_TRUE(pic.OpenData(PadBeforeEnd(forged(baseline, 16000, 16000), 2 << 20, '\x55')));
  const QImage img = pic.Decode(QSize(100, 100));
  // 1/8 is the coarsest scale, so a request for 100x100 still gives 16000 / 8 = 2000 pixels a
  // side.
  EXPECT_EQ(img.size(), QSize(2000, 2000));
  EXPECT_TRUE(pic.lastDecodeWarned()) << "the data ends long before the declared picture";
}

// Damaged files of every length and with random bytes changed must never crash
// and never produce an image of a size other than the one the header gave.
TEST(JpegPictureDecode, SurvivesTruncationAndCorruption) {
  JpegEncodeOptions o;
  o.lumaH = o.lumaV = 2;
  o.app.push_back(Segment(0xE1, ExifWithOrientation(6, true)));
  const QByteArray base = EncodeJpeg(TestQuadrants(48, 40), o);
  o.progressive = true;
  const QByteArray prog = EncodeJpeg(TestQuadrants(48, 40), o);
  auto check = [](const QByteArray& bytes) {
    JpegPicture pic;
    // Refusing the file or returning a null image are both fine outcomes; only an image of the
    // wrong size fails.
    if (!pic.OpenData(bytes)) return;
    const QImage img = pic.Decode(pic.size());
    if (!img.isNull()) {
      // Compared with the size from the opened file, not with 40x48, because a changed byte may
      // sit in the frame header and declare another size.
      EXPECT_EQ(img.size(), pic.size());
    }
  };
  for (const QByteArray& file : {base, prog}) {
    // Runs from the empty file up to and including the whole one.
    for (qsizetype n = 0; n <= file.size(); ++n) check(file.left(n));
  }
  // The fixed seed makes a failing round repeat on the next run.
  QRandomGenerator rng(12345);
  for (int round = 0; round < 400; ++round) {
    QByteArray bytes = (round % 2) ? prog : base;
    // One to eight changes, in headers and scan data alike; even rounds damage the baseline file,
    // odd ones the progressive file.
    const int changes = 1 + static_cast<int>(rng.bounded(8));
    for (int k = 0; k < changes; ++k) {
      bytes[static_cast<qsizetype>(rng.bounded(static_cast<quint32>(bytes.size())))] =
          static_cast<char>(rng.bounded(256));
    }
    check(bytes);
  }
}

TEST(JpegPictureOpen, ReadsFilesAndRefusesOthers) {
  QTemporaryDir dir;
  const QByteArray jpeg = WithExif(8, false);
  const QString path = WriteFile(dir.path(), QStringLiteral("p.jpg"), jpeg);
  JpegPicture pic;
  ASSERT_TRUE(pic.Open(path));
  EXPECT_EQ(pic.size(), QSize(32, 64));
  // A directory exists as a path but holds no picture. It is tried on an object that already has
  // one open, which the next check depends on.
  EXPECT_FALSE(pic.Open(dir.path()));
  EXPECT_FALSE(pic.IsOpen()) << "a failed Open forgets the previous picture";
  EXPECT_FALSE(pic.Open(dir.filePath(QStringLiteral("none.jpg"))));
  // An endless device: reading until the end would never finish, so Open has to turn it down
  // without that.
  EXPECT_FALSE(pic.Open(QStringLiteral("/dev/zero")));
}

}  // namespace
