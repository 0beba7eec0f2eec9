// SPDX-License-Identifier: GPL-3.0-or-later
// The marker walk against libjpeg's own marker reader: files with an oddity in
// their headers that libjpeg decodes must show as libjpeg shows them (on one
// thread and on the pool), and files it refuses must not show.
#include <gtest/gtest.h>

#include <turbojpeg.h>

#include <cmath>
#include <functional>

#include "decode/JpegLayout.h"
#include "picture/JpegPicture.h"
#include "picture/JpegTestEncoder.h"

namespace {

QImage Seed(int w, int h) {
  return Quadrants(w, h, 0xFFE02020, 0xFF20E020, 0xFF2020E0, 0xFFF0F0F0);
}

// What libjpeg makes of the file at full size, with warnings allowed; a null
// image when it fails.
QImage LibjpegPicture(const QByteArray& jpeg) {
  tjhandle tj = tjInitDecompress();
  const auto* p = reinterpret_cast<const unsigned char*>(jpeg.constData());
  const auto n = static_cast<unsigned long>(jpeg.size());
  int w = 0, h = 0, subsamp = 0, colorspace = 0;
  QImage image;
  tjDecompressHeader3(tj, p, n, &w, &h, &subsamp, &colorspace);
  if (w > 0 && h > 0) {
    image = QImage(w, h, QImage::Format_RGB32);
    const int format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRX : TJPF_XRGB;
    if (tjDecompress2(tj, p, n, image.bits(), w, static_cast<int>(image.bytesPerLine()), h, format,
                      0) != 0 &&
        tjGetErrorCode(tj) != TJERR_WARNING) {
      image = QImage();
    }
  }
  tjDestroy(tj);
  return image;
}

double Psnr(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) sum += d * d;
    }
  }
  if (sum == 0) return 1000;
  return 10 * std::log10(255.0 * 255.0 * 3 * a.width() * a.height() / sum);
}

decode::JpegLayout Layout(const QByteArray& jpeg) {
  decode::JpegLayout l;
  EXPECT_TRUE(decode::ReadLayout(reinterpret_cast<const unsigned char*>(jpeg.constData()),
                                 static_cast<std::size_t>(jpeg.size()), l));
  return l;
}

// Edits a file's frame and scan headers in place, found by walking the file
// before the edit. sos(bytes, at, scan) gets the offset of each SOS's FF.
QByteArray Edited(QByteArray jpeg, const std::function<void(QByteArray&, std::size_t)>& sof,
                  const std::function<void(QByteArray&, std::size_t, int)>& sos) {
  const decode::JpegLayout l = Layout(jpeg);
  if (sof) sof(jpeg, l.sofAt);
  for (std::size_t i = 0; sos && i < l.scans.size(); ++i) sos(jpeg, l.scans[i].sosAt, int(i));
  return jpeg;
}

// Offsets inside the headers: the frame's component c id, a scan's component
// j id and table byte, and the scan's Ss and Ah/Al bytes.
qsizetype FrameId(std::size_t sof, int c) { return qsizetype(sof) + 10 + 3 * c; }
qsizetype ScanId(std::size_t sos, int j) { return qsizetype(sos) + 5 + 2 * j; }
qsizetype ScanTables(std::size_t sos, int j) { return ScanId(sos, j) + 1; }
int ScanCount(const QByteArray& b, std::size_t sos) {
  return static_cast<unsigned char>(b[qsizetype(sos) + 4]);
}
int ScanSs(const QByteArray& b, std::size_t sos) {
  return static_cast<unsigned char>(b[ScanId(sos, ScanCount(b, sos))]);
}
int ScanAh(const QByteArray& b, std::size_t sos) {
  return static_cast<unsigned char>(b[ScanId(sos, ScanCount(b, sos)) + 2]) >> 4;
}

// Every component id of the frame and the scans set to 1.
QByteArray SharedIds(const QByteArray& jpeg) {
  return Edited(
      jpeg,
      [](QByteArray& b, std::size_t at) {
        for (int c = 0; c < 3; ++c) b[FrameId(at, c)] = 1;
      },
      [](QByteArray& b, std::size_t at, int) {
        for (int j = 0; j < ScanCount(b, at); ++j) b[ScanId(at, j)] = 1;
      });
}

// The table byte of every scan component for which pick(bytes, at) holds
// replaced by what set makes of it.
QByteArray Slots(const QByteArray& jpeg,
                 const std::function<bool(const QByteArray&, std::size_t)>& pick,
                 const std::function<int(int)>& set) {
  return Edited(jpeg, nullptr, [&](QByteArray& b, std::size_t at, int) {
    if (!pick(b, at)) return;
    for (int j = 0; j < ScanCount(b, at); ++j) {
      b[ScanTables(at, j)] = char(set(static_cast<unsigned char>(b[ScanTables(at, j)])));
    }
  });
}

// The last symbol of the first DC table set to 17, which no DC code can mean.
QByteArray BadDcSymbol(QByteArray jpeg) {
  const decode::JpegLayout l = Layout(jpeg);
  const decode::HuffmanTable& dc = l.huffman.at(std::size_t(l.scans.at(0).dcTable[0]));
  jpeg[qsizetype(dc.symbolsAt) + dc.symbolCount - 1] = 17;
  return jpeg;
}

// The frame header's length one more, with a byte to match.
QByteArray LongFrameHeader(QByteArray jpeg) {
  const decode::JpegLayout l = Layout(jpeg);
  const auto at = qsizetype(l.sofAt);
  const int length = (uchar(jpeg[at + 2]) << 8 | uchar(jpeg[at + 3])) + 1;
  jpeg[at + 2] = char(length >> 8);
  jpeg[at + 3] = char(length & 0xFF);
  return jpeg.insert(at + 1 + length, '\0');
}

QByteArray AfterApp0(QByteArray jpeg, const QByteArray& bytes) {
  const qsizetype app0End = 4 + ((uchar(jpeg[4]) << 8) | uchar(jpeg[5]));
  return jpeg.insert(app0End, bytes);
}

TEST(MarkerWalk, ReadsWhatLibjpegReads) {
  JpegEncodeOptions base;
  base.lumaH = 2;
  base.lumaV = 2;
  const QByteArray baseline = EncodeJpeg(Seed(64, 48), base);
  // Noise at full quality: data enough for the pool's split of baseline data.
  QImage noisy(512, 512, QImage::Format_RGB32);
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) {
      noisy.setPixel(x, y, qRgb((x * 7919 + y * 104729) & 0xFF, (x * y) & 0xFF, (x ^ y) & 0xFF));
    }
  }
  base.quality = 100;
  const QByteArray noisyBaseline = EncodeJpeg(noisy, base);
  JpegEncodeOptions po = base;
  po.progressive = true;  // libjpeg's default script: DC in two steps, AC per component
  const QByteArray progressive = EncodeJpeg(Seed(64, 48), po);
  po.scans = {{{0}, 0, 0, 0, 0},  {{1}, 0, 0, 0, 0},  {{2}, 0, 0, 0, 0},
              {{0}, 1, 63, 0, 0}, {{1}, 1, 63, 0, 0}, {{2}, 1, 63, 0, 0}};
  const QByteArray singleScans = EncodeJpeg(Seed(64, 48), po);
  JpegEncodeOptions ao;
  ao.model = JpegEncodeOptions::Model::kGray;
  ao.arithmetic = true;
  const QByteArray arithmetic = EncodeJpeg(Seed(64, 48), ao);
  ao.progressive = true;
  const QByteArray arithmeticProgressive = EncodeJpeg(Seed(64, 48), ao);

  auto any = [](const QByteArray&, std::size_t) { return true; };
  auto dcFirst = [](const QByteArray& b, std::size_t at) {
    return ScanSs(b, at) == 0 && ScanAh(b, at) == 0;
  };
  auto dcRefine = [](const QByteArray& b, std::size_t at) {
    return ScanSs(b, at) == 0 && ScanAh(b, at) != 0;
  };
  auto ac = [](const QByteArray& b, std::size_t at) { return ScanSs(b, at) != 0; };
  // One grey component: any slot number keeps the statistics unshared.
  auto arithmeticSlots = [](int) { return 0xC9; };

  struct Case {
    const char* oddity;
    QByteArray bytes;
    bool libjpegDecodes;
  } cases[] = {
      {"frame components all have id 1", SharedIds(baseline), true},
      // Each AC scan then names the first component again; libjpeg warns.
      {"progressive, components all have id 1", SharedIds(progressive), true},
      // Every scan names one component: libjpeg's first, each time.
      {"progressive in single-component scans, components all have id 1", SharedIds(singleScans),
       true},
      {"DC refinement scans name table slots 15",
       Slots(progressive, dcRefine, [](int) { return 0xFF; }), true},
      {"first DC scan names AC slot 9",
       Slots(progressive, dcFirst, [](int t) { return (t & 0xF0) | 9; }), true},
      {"AC scans name DC slot 7", Slots(progressive, ac, [](int t) { return 0x70 | (t & 0x0F); }),
       true},
      {"arithmetic scan names slots 12 and 9", Slots(arithmetic, any, arithmeticSlots), true},
      {"arithmetic progressive scans name slots 12 and 9",
       Slots(arithmeticProgressive, any, arithmeticSlots), true},
      {"comment of length 0", AfterApp0(baseline, QByteArray("\xFF\xFE\x00\x00", 4)), true},
      // libjpeg reads the field, then skips the two bytes after it with a warning.
      {"application segment of length 1", AfterApp0(baseline, QByteArray("\xFF\xE3\x00\x01zz", 6)),
       true},

      {"sequential scan names DC slot 4",
       Slots(baseline, any, [](int t) { return 0x40 | (t & 0x0F); }), false},
      {"AC scans name AC slot 4", Slots(progressive, ac, [](int t) { return (t & 0xF0) | 4; }),
       false},
      {"DC table with a symbol above 15", BadDcSymbol(baseline), false},
      {"noisy picture, DC table with a symbol above 15", BadDcSymbol(noisyBaseline), false},
      {"frame header one byte longer than its components", LongFrameHeader(baseline), false},
      {"reserved marker", AfterApp0(baseline, QByteArray("\xFF\x02\x00\x04zz", 6)), false},
      {"DC table of length 0", AfterApp0(baseline, QByteArray("\xFF\xC4\x00\x00", 4)), false},
      {"scan names a component twice",
       Edited(baseline, nullptr,
              [](QByteArray& b, std::size_t at, int) { b[ScanId(at, 1)] = b[ScanId(at, 0)]; }),
       false},
      // libjpeg matches the j-th scan component among frame components j and on.
      {"scan names components out of frame order",
       Edited(baseline, nullptr,
              [](QByteArray& b, std::size_t at, int) {
                std::swap(b[ScanId(at, 0)], b[ScanId(at, 1)]);
              }),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oddity);
    const QImage expected = LibjpegPicture(c.bytes);
    const bool decodes = !expected.isNull();
    EXPECT_EQ(decodes, c.libjpegDecodes);
    if (decodes != c.libjpegDecodes) continue;
    for (int threads : {1, 0}) {
      JpegPicture pic;
      pic.setDecodeThreads(threads);
      const bool opened = pic.OpenData(c.bytes);
      if (!c.libjpegDecodes) {
        EXPECT_TRUE(!opened || pic.Decode(pic.size()).isNull());
        continue;
      }
      EXPECT_TRUE(opened) << threads;
      const QImage shown = pic.Decode(pic.size());
      EXPECT_EQ(shown.size(), expected.size()) << threads;
      if (shown.size() != expected.size()) continue;
      // The pool's decoders compute their own inverse transform: within
      // 50 dB of libjpeg's picture, where libjpeg's own decode is exact.
      if (threads == 1) {
        EXPECT_TRUE(shown == expected);
      } else {
        EXPECT_GE(Psnr(shown, expected), 50.0);
      }
    }
  }
}

}  // namespace
