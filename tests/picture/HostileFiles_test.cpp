// SPDX-License-Identifier: GPL-3.0-or-later
// Files made to cost the reader time or memory: many scans, size claims backed
// by padding, stray bytes, and files that change while they are mapped. Each is
// made here from a small picture.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <turbojpeg.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "decode/WorkerPool.h"
#include "picture/FileBytes.h"
#include "picture/HostileJpeg.h"
#include "picture/JpegPicture.h"
#include "picture/JpegStructure.h"
#include "picture/JpegTestEncoder.h"
#include "picture/SmoothJpeg.h"

namespace {

constexpr QRgb kRed = 0xFFE02020;
constexpr QRgb kGreen = 0xFF20E020;
constexpr QRgb kBlue = 0xFF2020E0;
constexpr QRgb kWhite = 0xFFF0F0F0;

QImage Seed(int w, int h) { return Quadrants(w, h, kRed, kGreen, kBlue, kWhite); }

QByteArray GreyProgressive(int w, int h, bool arithmetic = false) {
  JpegEncodeOptions o;
  o.model = JpegEncodeOptions::Model::kGray;
  o.progressive = true;
  o.arithmetic = arithmetic;
  return EncodeJpeg(Seed(w, h), o);
}

JpegVerdict VerdictOf(const QByteArray& bytes) {
  JpegPicture pic;
  if (pic.OpenData(bytes)) return JpegVerdict::kAccepted;
  EXPECT_NE(pic.lastVerdict(), JpegVerdict::kAccepted) << "refused by the walk, not the bounds";
  return pic.lastVerdict();
}

// 23168 x 23168 grey holds 8.4 M blocks: a coefficient buffer of 1.07 GB, just
// within its bound, and a megabyte of data can back the size claim.
constexpr int kBigSide = 23168;
constexpr qsizetype kClaimData = 1200 * 1024;

TEST(HostileFiles, ScanWorkIsBoundedBeforeDecoding) {
  const QByteArray seed = GreyProgressive(64, 64);
  const int seedScans = CountScans(seed);
  ASSERT_GE(seedScans, 4);
  // The padding goes into the last scan, after any repeats.
  auto big = [&](int scans, bool arithmetic, qsizetype pad, char fill, int side = kBigSide) {
    const QByteArray base = arithmetic ? GreyProgressive(64, 64, true) : seed;
    return PadBeforeEnd(ForgeSize(RepeatLastScan(base, scans), side, side), pad, fill);
  };
  struct Case {
    const char* name;
    QByteArray bytes;
    JpegVerdict expected;
  } cases[] = {
      // Beyond 4 M blocks each wants a byte of data.
      {"big, its own scans", big(0, false, kClaimData, '\x55'), JpegVerdict::kSizeAbsurd},
      // 12000 x 12000: 288 MB of coefficients want more than 1.2 MB of data.
      {"12000, its own scans", big(0, false, kClaimData, '\x55', 12000),
       JpegVerdict::kCoefficientsTooLarge},
      {"big, its own scans, 9 MB", big(0, false, 9 << 20, '\x55'), JpegVerdict::kAccepted},
      {"big, 499 scans, 9 MB", big(499, false, 9 << 20, '\x55'), JpegVerdict::kScanWorkTooLarge},
      // 8192 x 8192: 134 MB of coefficients, 805 MB of work in its own scans.
      {"8192, its own scans", big(0, false, kClaimData, '\x55', 8192), JpegVerdict::kAccepted},
      {"8192, 12 scans", big(12, false, kClaimData, '\x55', 8192), JpegVerdict::kScanWorkTooLarge},
      // Data pays for work, but not for repeated scans (806 MB of them here).
      {"8192, 12 scans, 9 MB", big(12, false, 9 << 20, '\x55', 8192),
       JpegVerdict::kScanWorkTooLarge},
      {"small, 500 scans", RepeatLastScan(seed, 500), JpegVerdict::kAccepted},
      {"small, 501 scans", RepeatLastScan(seed, 501), JpegVerdict::kTooManyScans},
      {"small, 5000 scans", RepeatLastScan(seed, 5000), JpegVerdict::kTooManyScans},
      // 100 scans of a 1.9 KB arithmetic stream, made plausible only by zeros
      // before the end marker, which the decoder would supply anyway.
      {"arithmetic, zero padding", big(100, true, 16 * 1024, '\0'), JpegVerdict::kSizeAbsurd},
      {"arithmetic, 100 scans", big(100, true, 32 * 1024, '\x55'), JpegVerdict::kSizeAbsurd},
      {"arithmetic, 8192, 100 scans", big(100, true, kClaimData, '\x55', 8192),
       JpegVerdict::kScanWorkTooLarge},
      {"arithmetic, 4096, own scans", big(0, true, kClaimData, '\x55', 4096),
       JpegVerdict::kAccepted},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VerdictOf(c.bytes), c.expected) << c.name;
  }
  // The file at the decoder's own scan limit still shows.
  JpegPicture pic;
  ASSERT_TRUE(pic.OpenData(RepeatLastScan(seed, 500)));
  EXPECT_EQ(pic.scanCount(), 500);
  EXPECT_EQ(pic.Decode(QSize(64, 64)).size(), QSize(64, 64));
}

// Sequential files whose first scan holds every component: the decoder fails
// on a second scan, but only after decoding the whole picture; and an
// arithmetic-coded one decodes every block from the zeros it supplies itself
// once its data ends, so its size claim is held to a work budget too.
TEST(HostileFiles, SingleScanFilesAreBoundedToo) {
  for (bool arithmetic : {false, true}) {
    JpegEncodeOptions o;
    o.arithmetic = arithmetic;
    const QByteArray good = EncodeJpeg(Seed(64, 48), o);
    const QByteArray twice = RepeatLastScan(good, 2);
    ASSERT_EQ(CountScans(twice), 2);
    EXPECT_FALSE(JpegPicture().OpenData(twice)) << arithmetic;
    tjhandle tj = tjInitDecompress();
    std::vector<unsigned char> out(64 * 48 * 4);
    EXPECT_NE(tjDecompress2(tj, reinterpret_cast<const unsigned char*>(twice.constData()),
                            static_cast<unsigned long>(twice.size()), out.data(), 64, 0, 48,
                            TJPF_BGRX, 0),
              0)
        << "libjpeg refuses it too";
    EXPECT_NE(tjGetErrorCode(tj), TJERR_WARNING);
    tjDestroy(tj);
  }
  // 35307 x 8621 in 4:4:4: 14 M blocks the arithmetic decoder would decode
  // from 17 KB of data (more than 4 M blocks: each wants a byte).
  JpegEncodeOptions o;
  o.arithmetic = true;
  const QByteArray claim =
      PadBeforeEnd(ForgeSize(EncodeJpeg(Seed(64, 48), o), 35307, 8621), 16 * 1024, '\x55');
  EXPECT_EQ(VerdictOf(claim), JpegVerdict::kSizeAbsurd);
  // Found by fuzzing: 17240 x 1523, 197 KB, 3 s a decode.
  EXPECT_EQ(VerdictOf(PadBeforeEnd(ForgeSize(EncodeJpeg(Seed(64, 48), o), 17240, 1523), 190 * 1024,
                                   '\x55')),
            JpegVerdict::kScanWorkTooLarge);
}

// The budgets against the layout of a real camera file: 100 MP (12288 x 8192)
// with the usual ten-scan progression of three components.
TEST(HostileFiles, BudgetsAdmitA100MegapixelProgressivePhoto) {
  for (int lumaH : {1, 2}) {
    decode::JpegLayout layout;
    layout.frameMarker = 0xC2;
    layout.width = 12288;
    layout.height = 8192;
    layout.components = 3;
    layout.comp[0].h = layout.comp[0].v = lumaH;
    layout.hMax = layout.vMax = lumaH;
    auto scan = [](std::initializer_list<int> comps, int ss, int se, int ah, int al) {
      decode::ScanHeader s;
      s.components = static_cast<int>(comps.size());
      int j = 0;
      for (int c : comps) s.component[static_cast<std::size_t>(j++)] = c;
      s.ss = ss;
      s.se = se;
      s.ah = ah;
      s.al = al;
      s.dataBytes = 4 << 20;
      return s;
    };
    // DC of all; Y 1-5; Cr; Cb; Y 6-63; Y refined; DC refined; Cr, Cb, Y refined.
    layout.scans = {scan({0, 1, 2}, 0, 0, 0, 1), scan({0}, 1, 5, 0, 2),  scan({2}, 1, 63, 0, 1),
                    scan({1}, 1, 63, 0, 1),      scan({0}, 6, 63, 0, 2), scan({0}, 1, 63, 2, 1),
                    scan({0, 1, 2}, 0, 0, 1, 0), scan({2}, 1, 63, 1, 0), scan({1}, 1, 63, 1, 0),
                    scan({0}, 1, 63, 1, 0)};
    EXPECT_EQ(RepeatedScanWorkBytes(layout), 0u);
    const std::uint64_t work = ScanWorkBytes(layout);
    EXPECT_LE(CoefficientBytes(layout), jpeg_bounds::kMaxCoefficientBytes / 1.7) << lumaH;
    EXPECT_LE(work, jpeg_bounds::kMaxScanWorkBytes / 2.8) << lumaH;
    EXPECT_EQ(CheckJpegBounds(layout, nullptr, JpegPicture::kMaxImageBytes),
              JpegVerdict::kAccepted);

    // The same picture smooth, 1.3 MB in all: too little data for libjpeg's
    // decode, enough for the decode at 1/8 that keeps the luma's DC alone (in
    // 4:4:4 every component's) and leaves out its AC scans.
    for (decode::ScanHeader& s : layout.scans) s.dataBytes = 130 * 1024;
    EXPECT_EQ(CheckDecodeCost(layout, FullDecodeCost(layout)), JpegVerdict::kCoefficientsTooLarge)
        << lumaH;
    const bool chromaFull = lumaH == 2;
    const std::uint64_t lumaBlocks = 1536 * 1024;
    const std::uint64_t chromaBlocks = lumaBlocks / (lumaH * lumaH);
    const DecodeCost partial =
        PartialDecodeCost(layout, {false, chromaFull, chromaFull, false},
                          lumaBlocks * 2 + 2 * chromaBlocks * (chromaFull ? 136 : 2));
    // The two DC scans, and the chroma's four AC scans where they are kept.
    EXPECT_EQ(partial.scanWorkBytes,
              128 * (2 * (lumaBlocks + 2 * chromaBlocks) + (chromaFull ? 4 * chromaBlocks : 0)))
        << lumaH;
    EXPECT_EQ(CheckDecodeCost(layout, partial), JpegVerdict::kAccepted) << lumaH;
  }
}

// Scans that code again what earlier scans coded: libjpeg decodes them all, on
// one thread (it warns of an inconsistent progression, so no parallel path
// takes the file), so their work has a small budget of its own.
TEST(HostileFiles, RepeatedScansHaveASmallBudget) {
  QImage photo(1024, 1024, QImage::Format_RGB32);
  for (int y = 0; y < 1024; ++y) {
    for (int x = 0; x < 1024; ++x) photo.setPixel(x, y, qRgb(x / 4, y / 4, (x + y) / 8));
  }
  JpegEncodeOptions o;
  o.progressive = true;
  o.lumaH = o.lumaV = 2;
  const QByteArray good = EncodeJpeg(photo, o);
  // The first scan is the DC of every component: 3.1 MB of work a time.
  decode::JpegLayout layout;
  ASSERT_TRUE(decode::ReadLayout(reinterpret_cast<const unsigned char*>(good.constData()),
                                 static_cast<std::size_t>(good.size()), layout));
  ASSERT_EQ(layout.scans.front().components, 3);
  EXPECT_EQ(RepeatedScanWorkBytes(layout), 0u) << "a real progression repeats nothing";
  const QByteArray twice = RepeatFirstScan(good, 2);
  ASSERT_EQ(CountScans(twice), CountScans(good) + 1);
  {
    JpegPicture pic;
    ASSERT_TRUE(pic.OpenData(twice));
    const QImage img = pic.Decode(QSize(1024, 1024));
    ASSERT_EQ(img.size(), QSize(1024, 1024));
    EXPECT_TRUE(pic.lastDecodeWarned()) << "libjpeg's inconsistent progression";
    EXPECT_TRUE(Near(img.pixel(800, 200), qRgb(200, 50, 125), 8));
  }
  // 100 repeats hold 310 MB of such work; 400 hold 1.2 GB, more than the
  // budget, while all the file's work stays within the budget for scans.
  EXPECT_EQ(VerdictOf(RepeatFirstScan(good, 100)), JpegVerdict::kAccepted);
  const QByteArray many = RepeatFirstScan(good, 400);
  ASSERT_TRUE(decode::ReadLayout(reinterpret_cast<const unsigned char*>(many.constData()),
                                 static_cast<std::size_t>(many.size()), layout));
  EXPECT_LT(ScanWorkBytes(layout), jpeg_bounds::kFreeScanWorkBytes * 2);
  EXPECT_GT(RepeatedScanWorkBytes(layout), jpeg_bounds::kMaxRepeatedScanWorkBytes);
  EXPECT_EQ(VerdictOf(many), JpegVerdict::kScanWorkTooLarge);

  // What counts as a repeat, against a 24 MP 4:2:0 layout (562,500 blocks,
  // 72 MB of work per scan of all three components).
  struct Scan {
    std::vector<int> comps;
    int ss, se, ah, al;
  };
  struct Case {
    const char* name;
    std::vector<Scan> scans;
    std::uint64_t repeatedBlocks;
  } cases[] = {
      {"a real progression",
       {{{0, 1, 2}, 0, 0, 0, 1},
        {{0}, 1, 5, 0, 2},
        {{0}, 6, 63, 0, 2},
        {{0}, 1, 63, 2, 1},
        {{0, 1, 2}, 0, 0, 1, 0},
        {{1}, 1, 63, 0, 0},
        {{0}, 1, 63, 1, 0}},
       0},
      {"the first DC scan twice", {{{0, 1, 2}, 0, 0, 0, 1}, {{0, 1, 2}, 0, 0, 0, 1}}, 562500},
      // libjpeg does not warn here: the second pass continues from bit 0.
      {"a complete DC scan twice", {{{0, 1, 2}, 0, 0, 0, 0}, {{0, 1, 2}, 0, 0, 0, 0}}, 562500},
      {"an AC scan before the DC", {{{0}, 1, 63, 0, 0}, {{0, 1, 2}, 0, 0, 0, 0}}, 375000},
      {"a refinement twice",
       {{{0, 1, 2}, 0, 0, 0, 1}, {{0, 1, 2}, 0, 0, 1, 0}, {{1, 2}, 0, 0, 1, 0}},
       187500},
      {"an AC band that overlaps a finished one",
       {{{0}, 0, 0, 0, 0}, {{0}, 1, 9, 0, 0}, {{0}, 5, 63, 0, 0}},
       0},
  };
  for (const Case& c : cases) {
    decode::JpegLayout l;
    l.frameMarker = 0xC2;
    l.width = 6000;
    l.height = 4000;
    l.components = 3;
    l.comp[0].h = l.comp[0].v = 2;
    l.hMax = l.vMax = 2;
    for (const Scan& s : c.scans) {
      decode::ScanHeader h;
      h.components = static_cast<int>(s.comps.size());
      for (std::size_t j = 0; j < s.comps.size(); ++j) h.component[j] = s.comps[j];
      h.ss = s.ss;
      h.se = s.se;
      h.ah = s.ah;
      h.al = s.al;
      h.dataBytes = 1 << 20;
      l.scans.push_back(h);
    }
    EXPECT_EQ(RepeatedScanWorkBytes(l), c.repeatedBlocks * 128) << c.name;
  }
}

// A valid 100 MP progressive picture of a smooth gradient holds a few bits a
// block: too little data for libjpeg's decode, which keeps all 302 MB of its
// coefficients whatever the scale. At 1/8 the pool's progressive decoder keeps
// the luma's DC alone (110 MB in all) and shows it; at scales that keep every
// coefficient, and without the pool, it is refused as before.
TEST(HostileFiles, LargeSmoothPicturesShowWhereTheirScaleCostsLittle) {
  constexpr int kW = 12288;
  constexpr int kH = 8192;
  const QByteArray progressive = SmoothGradientJpeg(kW, kH, true);
  ASSERT_LT(progressive.size(), 1 << 20);
  decode::JpegLayout layout;
  ASSERT_TRUE(decode::ReadLayout(reinterpret_cast<const unsigned char*>(progressive.constData()),
                                 static_cast<std::size_t>(progressive.size()), layout));
  EXPECT_EQ(CheckJpegBounds(layout, nullptr, JpegPicture::kMaxImageBytes),
            JpegVerdict::kCoefficientsTooLarge);
  // Its baseline twin keeps no coefficients and shows at every scale.
  JpegPicture twin;
  ASSERT_TRUE(twin.OpenData(SmoothGradientJpeg(kW, kH, false)));
  const QImage shownTwin = twin.Decode(QSize(1200, 800));
  ASSERT_EQ(shownTwin.size(), QSize(kW / 8, kH / 8));

  if (decode::WorkerPool::Shared().size() < 2) GTEST_SKIP() << "no decode pool here";
  JpegPicture pic;
  ASSERT_TRUE(pic.OpenData(progressive));
  EXPECT_EQ(pic.size(), QSize(kW, kH));
  const QImage fit = pic.Decode(QSize(1200, 800));
  ASSERT_EQ(fit.size(), QSize(kW / 8, kH / 8));
  EXPECT_EQ(pic.lastVerdict(), JpegVerdict::kAccepted);
  for (const QPoint at : {QPoint(0, 0), QPoint(700, 300), QPoint(1535, 1023), QPoint(40, 1000)}) {
    EXPECT_TRUE(Near(fit.pixel(at), SmoothGradientColour(kW, kH, at.x() * 8, at.y() * 8), 4))
        << at.x() << "," << at.y();
    EXPECT_TRUE(Near(fit.pixel(at), shownTwin.pixel(at), 4)) << at.x() << "," << at.y();
  }
  // At 1/4 every component keeps its 64 coefficients.
  EXPECT_TRUE(pic.Decode(QSize(2400, 1600)).isNull());
  EXPECT_EQ(pic.lastVerdict(), JpegVerdict::kCoefficientsTooLarge);
  EXPECT_TRUE(pic.Decode(QSize(kW, kH)).isNull());
  EXPECT_EQ(pic.Decode(QSize(100, 100)).size(), QSize(kW / 8, kH / 8)) << "and again at 1/8";
  pic.setDecodeThreads(1);
  EXPECT_TRUE(pic.Decode(QSize(1200, 800)).isNull()) << "libjpeg alone would keep everything";
  EXPECT_EQ(pic.lastVerdict(), JpegVerdict::kCoefficientsTooLarge);
}

// The declared size is weighed against the entropy-coded data that can hold
// blocks: not what lies after the end marker, and zero runs only at what zero
// bits decode to with the file's own tables.
TEST(HostileFiles, SizeClaimsCountOnlyUsableData) {
  const QByteArray grey = [] {
    JpegEncodeOptions o;
    o.model = JpegEncodeOptions::Model::kGray;
    return EncodeJpeg(Seed(64, 64), o);
  }();
  const QByteArray claim = ForgeSize(grey, 65500, 65500);
  // 9 MiB of zeros decode, with the standard tables, to 191 bits per block.
  EXPECT_EQ(VerdictOf(PadBeforeEnd(claim, 9 << 20, '\0')), JpegVerdict::kSizeAbsurd);
  // Data after the end marker is nobody's.
  EXPECT_EQ(VerdictOf(claim + QByteArray(9 << 20, '\x55') + QByteArray("\xFF\xD9", 2)),
            JpegVerdict::kSizeAbsurd);
  // Fill bytes before the end marker hold nothing either.
  EXPECT_EQ(VerdictOf(PadBeforeEnd(claim, 9 << 20, '\xFF')), JpegVerdict::kSizeAbsurd);
  // Data that is not zeros holds a block in four bits at best with these
  // tables (the shortest DC and AC codes have two bits each): 9 MiB back
  // 16000 x 16000, not 65500 x 65500.
  EXPECT_EQ(VerdictOf(PadBeforeEnd(claim, 9 << 20, '\x55')), JpegVerdict::kSizeAbsurd);
  const QByteArray smaller = ForgeSize(grey, 16000, 16000);
  EXPECT_EQ(VerdictOf(PadBeforeEnd(smaller, 9 << 20, '\x55')), JpegVerdict::kAccepted);
  EXPECT_EQ(VerdictOf(PadBeforeEnd(smaller, 9 << 20, '\0')), JpegVerdict::kSizeAbsurd);
  // Beyond 256 MP a block must be paid with a byte: 34 MiB would back
  // 65500 x 65500 at four bits a block, and took seconds to decode.
  EXPECT_EQ(VerdictOf(PadBeforeEnd(claim, 34 << 20, '\x55')), JpegVerdict::kSizeAbsurd);
  EXPECT_EQ(VerdictOf(PadBeforeEnd(ForgeSize(grey, 20000, 20000), 7 << 20, '\x55')),
            JpegVerdict::kAccepted);

  // A flat picture made with optimised tables is mostly zero bits, a block in
  // two bits or one: it shows, baseline and progressive.
  QImage flat(2048, 2048, QImage::Format_RGB32);
  flat.fill(qRgb(10, 10, 10));
  for (bool progressive : {false, true}) {
    JpegEncodeOptions o;
    o.optimize = true;
    o.progressive = progressive;
    o.lumaH = o.lumaV = 2;
    const QByteArray bytes = EncodeJpeg(flat, o);
    JpegPicture pic;
    ASSERT_TRUE(pic.OpenData(bytes)) << progressive << " " << bytes.size();
    const QImage img = pic.Decode(QSize(256, 256));
    ASSERT_FALSE(img.isNull());
    EXPECT_TRUE(Near(img.pixel(100, 100), qRgb(10, 10, 10), 4));
  }
}

// A stray byte where a segment must begin is skipped by libjpeg with a warning;
// the picture shows. What libjpeg refuses stays refused.
TEST(HostileFiles, StrayBytesBetweenSegmentsOnlyWarn) {
  const QByteArray good = EncodeJpeg(Seed(64, 32));
  ASSERT_EQ(good.mid(2, 2), QByteArray("\xFF\xE0", 2));
  for (const QByteArray& stray : {QByteArray(1, '\0'), QByteArray(1, 'x'), QByteArray("garbage!"),
                                  QByteArray("\xFF\x00", 2), QByteArray("\x00\xFF\x00\x17", 4)}) {
    JpegPicture pic;
    ASSERT_TRUE(pic.OpenData(InsertAfterApp0(good, stray))) << stray.toHex().constData();
    const QImage img = pic.Decode(QSize(64, 32));
    ASSERT_EQ(img.size(), QSize(64, 32));
    EXPECT_TRUE(pic.lastDecodeWarned());
    EXPECT_TRUE(Near(img.pixel(8, 8), kRed, 24));
    EXPECT_TRUE(Near(img.pixel(56, 24), kWhite, 24));
  }
  // A second start marker, or an end marker before any scan, makes libjpeg fail.
  for (const QByteArray& bad : {QByteArray("\xFF\xD8", 2), QByteArray("\xFF\xD9", 2)}) {
    JpegPicture pic;
    EXPECT_FALSE(pic.OpenData(InsertAfterApp0(good, bad))) << bad.toHex().constData();
  }
}

class MappedFiles : public ::testing::Test {
 protected:
  QTemporaryDir dir_;
};

TEST_F(MappedFiles, ReadsTheSameBytesMappedOrRead) {
  QByteArray bytes(100000, '\0');
  QRandomGenerator rng(3);
  for (char& c : bytes) c = static_cast<char>(rng.bounded(256));
  const QString path = WriteFile(dir_.path(), QStringLiteral("b.bin"), bytes);
  for (FileBytes::Mode mode : {FileBytes::Mode::kMapOrRead, FileBytes::Mode::kReadOnly}) {
    FileBytes f;
    ASSERT_TRUE(f.Open(path, 1 << 20, mode));
    EXPECT_EQ(f.mapped(), mode == FileBytes::Mode::kMapOrRead);
    ASSERT_EQ(f.size(), std::size_t{100000});
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(f.data()), 100000), bytes);
    EXPECT_FALSE(f.Open(path, 99999, mode)) << "over the bound";
  }
  FileBytes f;
  EXPECT_FALSE(f.Open(dir_.path(), 1 << 20));
  EXPECT_FALSE(f.Open(WriteFile(dir_.path(), QStringLiteral("empty"), {}), 1 << 20));
  const QByteArray fifo = QFile::encodeName(dir_.filePath(QStringLiteral("fifo")));
  ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
  EXPECT_FALSE(f.Open(QFile::decodeName(fifo), 1 << 20)) << "and it did not block";
}

// Another program shortens the file while it is mapped: what is gone reads as
// zeros instead of raising SIGBUS.
TEST_F(MappedFiles, ShrunkWhileMappedReadsZeros) {
  const QByteArray bytes(5 * 4096 + 100, '\x11');
  const QString path = WriteFile(dir_.path(), QStringLiteral("s.bin"), bytes);
  FileBytes f;
  ASSERT_TRUE(f.Open(path, 1 << 20));
  ASSERT_TRUE(f.mapped());
  ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 4096), 0);
  EXPECT_EQ(f.data()[10], 0x11);
  unsigned sum = 0;
  for (std::size_t i = 4096; i < f.size(); ++i) sum += f.data()[i];
  EXPECT_EQ(sum, 0u);
  f.Close();
  // And a picture shrunk between opening and decoding decodes without crashing.
  JpegEncodeOptions o;
  o.quality = 95;
  QImage noisy(512, 512, QImage::Format_RGB32);
  QRandomGenerator rng(9);
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) noisy.setPixel(x, y, rng.generate() | 0xFF000000u);
  }
  const QByteArray jpeg = EncodeJpeg(noisy, o);
  ASSERT_GT(jpeg.size(), 3 * 4096);
  const QString jpath = WriteFile(dir_.path(), QStringLiteral("p.jpg"), jpeg);
  JpegPicture pic;
  ASSERT_TRUE(pic.Open(jpath));
  ASSERT_EQ(::truncate(QFile::encodeName(jpath).constData(), 4096), 0);
  const QImage img = pic.Decode(QSize(512, 512));
  if (!img.isNull()) {
    EXPECT_EQ(img.size(), QSize(512, 512));
    EXPECT_TRUE(pic.lastDecodeWarned());
  }
}

// A small picture at the start of a 1 GiB sparse file that ends in FF D9: only
// the picture's own stream is ever read. Without the picture's own end marker
// the zeros belong to its scan, which ends for the decoder where no block
// could use more data.
TEST_F(MappedFiles, HugeSparseFileCostsOnlyItsPicture) {
  const QByteArray jpeg = EncodeJpeg(Seed(150, 103));
  for (bool ownEnd : {true, false}) {
    const QByteArray head = ownEnd ? jpeg : jpeg.left(jpeg.size() - 2);
    const QString path = WriteFile(dir_.path(), QStringLiteral("sparse.jpg"), head);
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const off_t size = off_t{1} << 30;
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ASSERT_EQ(::pwrite(fd, "\xFF\xD9", 2, size - 2), 2);
    ::close(fd);
    JpegPicture pic;
    ASSERT_TRUE(pic.Open(path)) << ownEnd;
    if (ownEnd) {
      EXPECT_EQ(pic.streamSize(), static_cast<std::size_t>(jpeg.size()));
    } else {
      // 19 x 13 MCUs of three blocks, at most 514 bytes each.
      EXPECT_LE(pic.streamSize(), static_cast<std::size_t>(jpeg.size()) + 741 * 514);
    }
    const QImage img = pic.Decode(QSize(150, 103));
    ASSERT_EQ(img.size(), QSize(150, 103));
    EXPECT_EQ(pic.lastDecodeWarned(), !ownEnd);
    EXPECT_TRUE(Near(img.pixel(10, 10), kRed, 24));
    EXPECT_TRUE(Near(img.pixel(140, 95), kWhite, 24));
  }
}

}  // namespace
