// SPDX-License-Identifier: GPL-3.0-or-later
// The split baseline decoder against libjpeg: the same quantised coefficients
// (bit for bit, whatever the number of chunks), pictures within 50 dB PSNR of
// TurboJPEG's at every scale, and a refusal for every file it must not take.
#include "decode/SplitEntropy.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <turbojpeg.h>
#include <thread>
#include <vector>

#include "picture/JpegPicture.h"
#include "picture/JpegTestEncoder.h"

namespace {

using decode::SplitOptions;

// A fork-join on plain threads: every task on a thread of its own.
void RunThreads(int count, const std::function<void(int)>& task) {
  // The calling thread runs task 0 itself, so a count of 1 starts no thread and a count of 0 runs
  // nothing. The threads are joined before the return, so a task may refer to its caller's locals.
  std::vector<std::thread> threads;
  for (int i = 1; i < count; ++i) threads.emplace_back(task, i);
  if (count > 0) task(0);
  for (std::thread& t : threads) t.join();
}

// Gradients, soft shapes and grain: entropy data that behaves like a photo's.
QImage PhotoLike(int w, int h, std::uint32_t seed) {
  QImage image(w, h, QImage::Format_RGB32);
  std::uint32_t s = seed;
  auto noise = [&s]() {
    // The unsigned product wraps modulo 2^32, so one seed gives the same grain on each run. The
    // top five bits are 0 to 31, which becomes -16 to 15.
    s = s * 1664525u + 1013904223u;
    return static_cast<int>(s >> 27) - 16;
  };
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const double fx = static_cast<double>(x) / w;
      const double fy = static_cast<double>(y) / h;
      const double wave = std::sin(fx * 17 + std::cos(fy * 11) * 3) * 60;
      const double blob = std::cos((fx - 0.3) * (fy - 0.6) * 40) * 50;
      const int r = static_cast<int>(90 + 120 * fx + wave) + noise();
      const int g = static_cast<int>(60 + 150 * fy + blob) + noise();
      const int b = static_cast<int>(200 - 100 * fx * fy + wave * 0.5 - blob * 0.5) + noise();
      // The sums can leave the byte range: red can reach about 90 + 120 + 60 + 15 = 285, and green
      // can fall to about 60 - 50 - 16 = -6.
      line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
    }
  }
  return image;
}

// One encoding to test. lumaH and lumaV are the luma sampling factors: 2 and 2 is 4:2:0, 2 and 1
// is 4:2:2, 1 and 1 leaves chroma at full size.
struct Case {
  const char* name;
  int width;
  int height;
  JpegEncodeOptions::Model model;
  int lumaH;
  int lumaV;
  int quality;
  bool optimize;
};

// Odd sizes end inside an MCU: 643 pixels at 4:2:0 need 41 MCUs of 16, which cover 656. Later
// tests pick entries 0, 1 and 7 by index, so the order matters.
const Case kCases[] = {
    {"420_q75", 640, 480, JpegEncodeOptions::Model::kYCbCr, 2, 2, 75, false},
    {"420_q90_odd", 643, 417, JpegEncodeOptions::Model::kYCbCr, 2, 2, 90, false},
    {"420_q95", 512, 384, JpegEncodeOptions::Model::kYCbCr, 2, 2, 95, false},
    {"420_q90_optimised", 611, 389, JpegEncodeOptions::Model::kYCbCr, 2, 2, 90, true},
    {"422_q90_odd", 517, 333, JpegEncodeOptions::Model::kYCbCr, 2, 1, 90, false},
    {"444_q95_odd", 401, 299, JpegEncodeOptions::Model::kYCbCr, 1, 1, 95, false},
    {"440_q90_odd", 455, 371, JpegEncodeOptions::Model::kYCbCr, 1, 2, 90, false},
    {"grey_q90_odd", 577, 411, JpegEncodeOptions::Model::kGray, 1, 1, 90, false},
    {"420_q90_tiny", 37, 21, JpegEncodeOptions::Model::kYCbCr, 2, 2, 90, false},
};

QByteArray Encode(const Case& c, std::uint32_t seed = 7) {
  JpegEncodeOptions o;
  o.model = c.model;
  o.lumaH = c.lumaH;
  o.lumaV = c.lumaV;
  o.quality = c.quality;
  o.optimize = c.optimize;
  return EncodeJpeg(PhotoLike(c.width, c.height, seed), o);
}

// What libjpeg read, as the reference for the split decoder. In a component's flat array,
// coefficient k of block (row, col) is at (row * widthInBlocks + col) * 64 + k.
struct Oracle {
  std::vector<std::vector<std::int16_t>> coef;  // per component, rows of blocks
  std::vector<int> widthInBlocks;
  std::vector<int> heightInBlocks;
  int warnings = 0;
};

// The libjpeg callbacks get a pointer to mgr and cast it back to OracleErrors, so mgr has to stay
// the first member.
struct OracleErrors {
  jpeg_error_mgr mgr{};
  std::jmp_buf jump{};
  int warnings = 0;
};

// Fills o from the file, or returns false when a fatal libjpeg error jumps back to the setjmp.
// That jump is valid only while this function is running, so the reading calls are made here.
// cinfo stays the caller's, who destroys it on either result. After a failure o may hold just some
// of the components.
bool ReadWithLibjpeg(jpeg_decompress_struct& cinfo, OracleErrors& err, const QByteArray& jpeg,
                     Oracle& o) {
  if (setjmp(err.jump) != 0) return false;
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.constData()),
               static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&cinfo, TRUE);
  // This undoes the entropy coding alone: the values come back still quantised, with no inverse
  // transform applied.
  jvirt_barray_ptr* arrays = jpeg_read_coefficients(&cinfo);
  for (int c = 0; c < cinfo.num_components; ++c) {
    const jpeg_component_info& ci = cinfo.comp_info[c];
    // These sizes leave out the padding to whole MCUs: 643 luma samples are 81 blocks, although 41
    // MCUs at 4:2:0 carry 82.
    const int w = static_cast<int>(ci.width_in_blocks);
    const int h = static_cast<int>(ci.height_in_blocks);
    o.widthInBlocks.push_back(w);
    o.heightInBlocks.push_back(h);
    std::vector<std::int16_t> all(static_cast<std::size_t>(w) * h * 64);
    for (int row = 0; row < h; ++row) {
      // One row of blocks is requested, for reading, so it is found at rows[0].
      JBLOCKARRAY rows =
          cinfo.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&cinfo), arrays[c],
                                        static_cast<JDIMENSION>(row), 1, FALSE);
      for (int col = 0; col < w; ++col) {
        for (int k = 0; k < 64; ++k) {
          all[(static_cast<std::size_t>(row) * w + col) * 64 + k] = rows[0][col][k];
        }
      }
    }
    o.coef.push_back(std::move(all));
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

bool LibjpegCoefficients(const QByteArray& jpeg, Oracle& o) {
  jpeg_decompress_struct cinfo{};
  OracleErrors err;
  // jpeg_std_error fills in the whole manager, so the two handlers below must be set after it.
  cinfo.err = jpeg_std_error(&err.mgr);
  // libjpeg expects error_exit not to return, and its default ends the process. The jump turns a
  // fatal error into a false result.
  err.mgr.error_exit = [](j_common_ptr c) {
    std::longjmp(reinterpret_cast<OracleErrors*>(c->err)->jump, 1);
  };
  // A negative level is a corrupt-data warning; levels from 0 up are trace messages and are not
  // counted.
  err.mgr.emit_message = [](j_common_ptr c, int level) {
    if (level < 0) reinterpret_cast<OracleErrors*>(c->err)->warnings++;
  };
  jpeg_create_decompress(&cinfo);
  const bool ok = ReadWithLibjpeg(cinfo, err, jpeg, o);
  // Reached after success and failure alike. It frees the coefficient arrays too, which is why
  // Oracle holds copies.
  jpeg_destroy_decompress(&cinfo);
  o.warnings = err.warnings;
  return ok;
}

// TurboJPEG's picture at 1/denominator in B, G, R, X order; empty on an error,
// warned set on a warning.
std::vector<std::uint8_t> TurboPicture(const QByteArray& jpeg, int denominator, int& w, int& h,
                                       bool& warned) {
  tjhandle tj = tjInitDecompress();
  int fw = 0, fh = 0, sub = 0, cs = 0;
  std::vector<std::uint8_t> out;
  warned = false;
  const auto* p = reinterpret_cast<const unsigned char*>(jpeg.constData());
  const auto n = static_cast<unsigned long>(jpeg.size());
  if (tjDecompressHeader3(tj, p, n, &fw, &fh, &sub, &cs) == 0) {
    // Rounds up, as libjpeg does for scaled sizes: 643 at 1/8 is (643 + 7) / 8 = 81. When the
    // header can't be read, w and h keep the caller's values.
    w = (fw + denominator - 1) / denominator;
    h = (fh + denominator - 1) / denominator;
    out.assign(static_cast<std::size_t>(w) * h * 4, 0);
    // No scale is passed: TurboJPEG takes the largest of its scales whose picture fits in w by h.
    if (tjDecompress2(tj, p, n, out.data(), w, w * 4, h, TJPF_BGRX, 0) != 0) {
      // A warning also makes the call return nonzero, but the picture has been written by then, so
      // it is kept and flagged.
      if (tjGetErrorCode(tj) == TJERR_WARNING) {
        warned = true;
      } else {
        out.clear();
      }
    }
  }
  tjDestroy(tj);
  return out;
}

// Signal-to-noise ratio in dB over the three colour bytes of each pixel. The limit of 50 stands
// for a mean squared error of 65025 / 100000, about 0.65. The length of a sets the loop, so b must
// be at least as long.
double Psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  double se = 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i % 4 == 3) continue;
    const double d = static_cast<double>(a[i]) - b[i];
    se += d * d;
    ++n;
  }
  // Equal pictures would divide by zero below, so they count as 99 dB.
  if (se == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 / (se / static_cast<double>(n)));
}

// Decodes with the split decoder; empty when it refused.
std::vector<std::uint8_t> SplitPicture(const QByteArray& jpeg, int denominator, int threads, int w,
                                       int h) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4, 0);
  decode::PixelTarget target{out.data(), static_cast<std::ptrdiff_t>(w) * 4, w, h};
  SplitOptions options;
  options.threads = threads;
  // A low minimum lets even the modest test files be cut into several chunks.
  options.minChunkBytes = 1024;
  if (!decode::SplitDecodePicture(reinterpret_cast<const unsigned char*>(jpeg.constData()),
                                  static_cast<std::size_t>(jpeg.size()), denominator, target,
                                  options, RunThreads)) {
    out.clear();
  }
  return out;
}

// Decodes each case with growing numbers of chunks and compares block by block with libjpeg's
// arrays, so a chunk joined at the wrong place shows up as mismatches.
TEST(SplitDecode, CoefficientsEqualLibjpegsForEverySplit) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const QByteArray jpeg = Encode(c);
    Oracle oracle;
    ASSERT_TRUE(LibjpegCoefficients(jpeg, oracle));
    ASSERT_EQ(oracle.warnings, 0);
    for (int threads : {1, 2, 3, 4, 8, 16}) {
      SCOPED_TRACE(threads);
      decode::Frame frame;
      std::vector<std::vector<std::int16_t>> coef;
      decode::SplitStats stats;
      SplitOptions options;
      options.threads = threads;
      options.chunksPerThread = 1;  // as many chunks as threads
      options.minChunkBytes = 1024;
      ASSERT_TRUE(decode::SplitCoefficients(
          reinterpret_cast<const unsigned char*>(jpeg.constData()),
          static_cast<std::size_t>(jpeg.size()), options, RunThreads, frame, coef, &stats));
      ASSERT_EQ(coef.size(), oracle.coef.size());
      // Sixteen chunks of at least 1024 bytes need 16 KiB, so the exact count is expected above
      // that size only. The tiny case may get fewer chunks than threads.
      if (jpeg.size() > 16 * 1024) {
        EXPECT_EQ(stats.chunks, threads);
      }
      for (std::size_t comp = 0; comp < coef.size(); ++comp) {
        // The split decoder's rows span whole MCUs, so the two strides differ: 41 * 2 = 82 luma
        // blocks against libjpeg's 81 for a width of 643. Padding blocks are left out of the
        // comparison.
        const int gridW = frame.mcusX * frame.comp[comp].h;
        int mismatches = 0;
        for (int row = 0; row < oracle.heightInBlocks[comp]; ++row) {
          for (int col = 0; col < oracle.widthInBlocks[comp]; ++col) {
            const std::int16_t* mine =
                coef[comp].data() + (static_cast<std::size_t>(row) * gridW + col) * 64;
            const std::int16_t* theirs =
                oracle.coef[comp].data() +
                (static_cast<std::size_t>(row) * oracle.widthInBlocks[comp] + col) * 64;
            // Counting first gives one failure per component instead of one per block.
            if (!std::equal(mine, mine + 64, theirs)) ++mismatches;
          }
        }
        EXPECT_EQ(mismatches, 0) << "component " << comp;
      }
    }
  }
}

TEST(SplitDecode, PicturesMatchTurboJpegAtEveryScale) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const QByteArray jpeg = Encode(c);
    for (int d : {1, 2, 4, 8}) {
      SCOPED_TRACE(d);
      int w = 0, h = 0;
      bool warned = false;
      // TurboJPEG runs first because it also sets w and h, the size of the split decoder's target:
      // 643 by 417 at 1/8 gives 81 by 53.
      const std::vector<std::uint8_t> turbo = TurboPicture(jpeg, d, w, h, warned);
      ASSERT_FALSE(turbo.empty());
      ASSERT_FALSE(warned);
      for (int threads : {1, 4}) {
        const std::vector<std::uint8_t> mine = SplitPicture(jpeg, d, threads, w, h);
        ASSERT_FALSE(mine.empty()) << threads << " threads";
        const double psnr = Psnr(mine, turbo);
        std::printf("psnr %-18s 1/%d %d threads: %.1f dB\n", c.name, d, threads, psnr);
        EXPECT_GE(psnr, 50.0) << threads << " threads";
      }
    }
  }
}

// Each file departs from the default options in one feature, so a wrong acceptance points at that
// feature. Both the check up front and the decoder itself have to refuse.
TEST(SplitDecode, RefusesFilesOfOtherKinds) {
  const QImage image = PhotoLike(300, 200, 3);
  struct Kind {
    const char* name;
    JpegEncodeOptions options;
  };
  std::vector<Kind> kinds;
  JpegEncodeOptions o;
  o.progressive = true;
  kinds.push_back({"progressive", o});
  o = {};
  o.arithmetic = true;
  kinds.push_back({"arithmetic", o});
  o = {};
  o.restartRows = 1;
  kinds.push_back({"restart markers", o});
  o = {};
  o.model = JpegEncodeOptions::Model::kCmyk;
  kinds.push_back({"cmyk", o});
  o = {};
  o.lumaH = 4;
  o.lumaV = 1;
  kinds.push_back({"4:1:1", o});
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    const QByteArray jpeg = EncodeJpeg(image, k.options);
    EXPECT_FALSE(decode::SplitDecodable(reinterpret_cast<const unsigned char*>(jpeg.constData()),
                                        static_cast<std::size_t>(jpeg.size())));
    // 38 by 25 is 300 by 200 at 1/8, rounded up.
    EXPECT_TRUE(SplitPicture(jpeg, 8, 4, 38, 25).empty());
  }
}

// Damaged files: wherever TurboJPEG warns, the split decoder refuses; where it
// decodes, its picture is TurboJPEG's.
TEST(SplitDecode, DamagedFilesAreRefusedOrRightNeverWrong) {
  const Case c = kCases[1];
  const QByteArray good = Encode(c);
  decode::Frame frame;
  // The frame is read to learn where the entropy data starts; damage begins there, which leaves
  // the headers intact.
  ASSERT_TRUE(decode::ReadFrame(reinterpret_cast<const unsigned char*>(good.constData()),
                                static_cast<std::size_t>(good.size()),
                                decode::FrameKind::kSequential, frame));
  const auto start = static_cast<qsizetype>(frame.entropyStart);
  std::uint32_t s = 12345;
  auto next = [&s]() {
    s = s * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so the lowest eight are
    // dropped.
    return s >> 8;
  };
  int refused = 0;
  int accepted = 0;
  for (int i = 0; i < 120; ++i) {
    QByteArray bad = good;
    const int kind = i % 4;
    // The position runs from the first entropy byte to the third byte from the end, so it stays
    // clear of the closing two-byte marker.
    const qsizetype at = start + static_cast<qsizetype>(next() % (good.size() - start - 2));
    if (kind == 0) {
      // The four kinds take turns, 30 files each: one flipped bit, a byte set to 0xFF that may
      // look like the start of a marker, a cut-off end, and one to three extra bytes.
      bad[at] = static_cast<char>(bad[at] ^ (1 << (next() % 8)));
    } else if (kind == 1) {
      bad[at] = static_cast<char>(0xFF);
    } else if (kind == 2) {
      bad.truncate(at);
    } else {
      bad.insert(at, QByteArray(1 + static_cast<int>(next() % 3), static_cast<char>(next())));
    }
    for (int d : {8, 1}) {
      int w = 0, h = 0;
      bool warned = false;
      const std::vector<std::uint8_t> turbo = TurboPicture(bad, d, w, h, warned);
      for (int threads : {1, 3}) {
        const std::vector<std::uint8_t> mine = SplitPicture(bad, d, threads, w, h);
        // A refusal is required when TurboJPEG fails or warns, and allowed otherwise. An accepted
        // picture has to agree with TurboJPEG's.
        if (turbo.empty() || warned) {
          EXPECT_TRUE(mine.empty()) << "case " << i << " threads " << threads;
        } else if (!mine.empty()) {
          EXPECT_GE(Psnr(mine, turbo), 50.0) << "case " << i << " threads " << threads;
        }
        (mine.empty() ? refused : accepted)++;
      }
    }
  }
  std::printf("damaged files: %d refusals, %d right pictures\n", refused, accepted);
}

// Multiplies every quantiser of every 8-bit table by factor (at most 255).
QByteArray ScaleQuantisers(QByteArray jpeg, int factor) {
  // Starts after the two-byte SOI marker and steps from segment to segment. The length is
  // big-endian and counts its own two bytes but not the marker, hence the step of 2 + length.
  for (qsizetype i = 2; i + 4 < jpeg.size();) {
    const auto marker = static_cast<std::uint8_t>(jpeg[i + 1]);
    const int length =
        static_cast<std::uint8_t>(jpeg[i + 2]) << 8 | static_cast<std::uint8_t>(jpeg[i + 3]);
    // Entropy data follows the SOS header and has no segment lengths to step by, so the walk ends
    // here.
    if (marker == 0xDA) break;
    if (marker == 0xDB) {
      // One DQT segment can hold several tables, each an identifier byte and 64 quantisers. Two
      // tables give a length of 2 + 2 * 65 = 132.
      for (qsizetype t = i + 4; t + 65 <= i + 2 + length; t += 65) {
        for (int k = 1; k <= 64; ++k) {
          const int q = static_cast<std::uint8_t>(jpeg[t + k]) * factor;
          jpeg[t + k] = static_cast<char>(std::min(q, 255));
        }
      }
    }
    i += 2 + length;
  }
  return jpeg;
}

// Coefficients that libjpeg reads without a warning but whose samples fall far
// outside 0..255 (as found by the fuzzer: tables with large quantisers over
// ordinary data). libjpeg does not clamp such samples (its range table wraps
// them, and its SIMD transforms overflow), so the split decoder must refuse
// them, never show its clamped picture: either it refuses or the pictures
// agree.
TEST(SplitDecode, SamplesFarOutOfRangeAreRefused) {
  // White at quantiser 1 gives a DC of 1016; with 8 the mean sample is 8 x 127.
  QImage white(16, 16, QImage::Format_RGB32);
  white.fill(Qt::white);
  JpegEncodeOptions grey;
  grey.model = JpegEncodeOptions::Model::kGray;
  grey.quality = 100;
  const QByteArray flat = ScaleQuantisers(EncodeJpeg(white, grey), 8);
  // A flat picture has the same mean at each scale, so the overshoot is there at all four.
  for (int d : {1, 2, 4, 8}) {
    int w = 0, h = 0;
    bool warned = false;
    ASSERT_FALSE(TurboPicture(flat, d, w, h, warned).empty());
    ASSERT_FALSE(warned);
    EXPECT_TRUE(SplitPicture(flat, d, 1, w, h).empty()) << "flat, 1/" << d;
  }
  // Photo-like data with every quantiser scaled: the AC samples overshoot.
  int refused = 0;
  // One colour case at 4:2:0 and the grey one.
  for (const Case& c : {kCases[0], kCases[7]}) {
    for (int factor : {4, 16, 60}) {
      SCOPED_TRACE(factor);
      const QByteArray jpeg = ScaleQuantisers(Encode(c), factor);
      for (int d : {1, 2, 4, 8}) {
        int w = 0, h = 0;
        bool warned = false;
        const std::vector<std::uint8_t> turbo = TurboPicture(jpeg, d, w, h, warned);
        ASSERT_FALSE(turbo.empty());
        for (int threads : {1, 3}) {
          const std::vector<std::uint8_t> mine = SplitPicture(jpeg, d, threads, w, h);
          if (mine.empty()) {
            ++refused;
          } else {
            EXPECT_GE(Psnr(mine, turbo), 50.0) << c.name << " 1/" << d << " " << threads;
          }
        }
      }
    }
  }
  // Without this the loop could pass with no refusal at all, and the out-of-range check would go
  // untested.
  EXPECT_GT(refused, 0);
}

// The picture reader takes the split for a long baseline file on several
// threads: the same sizes and orientation as on one thread, within 50 dB.
TEST(SplitDecode, PictureReaderUsesItForBaselineFiles) {
  JpegEncodeOptions o;
  o.lumaH = o.lumaV = 2;
  o.quality = 95;
  // Orientation 6 turns the picture by 90 degrees, so 1100 by 800 is shown as 800 by 1100; the
  // covers are upright for that reason.
  o.app.push_back(Segment(0xE1, ExifWithOrientation(6, false)));
  const QByteArray jpeg = EncodeJpeg(PhotoLike(1100, 800, 5), o);
  // Makes sure the file is long enough for two chunks of the default size. If this fails, the test
  // picture has to be larger or of higher quality.
  ASSERT_GT(jpeg.size(), 2 * static_cast<qsizetype>(SplitOptions().minChunkBytes) + 4096);
  ASSERT_TRUE(decode::SplitDecodable(reinterpret_cast<const unsigned char*>(jpeg.constData()),
                                     static_cast<std::size_t>(jpeg.size())));
  for (const QSize cover : {QSize(800, 1100), QSize(300, 500), QSize(100, 130)}) {
    JpegPicture single;
    single.setDecodeThreads(1);
    ASSERT_TRUE(single.OpenData(jpeg));
    const QImage want = single.Decode(cover);
    JpegPicture many;
    many.setDecodeThreads(4);
    ASSERT_TRUE(many.OpenData(jpeg));
    const QImage got = many.Decode(cover);
    // Has to hold before Psnr runs, which indexes the second buffer by the length of the first.
    ASSERT_EQ(got.size(), want.size());
    EXPECT_EQ(many.lastScaleDenominator(), single.lastScaleDenominator());
    EXPECT_FALSE(many.lastDecodeWarned());
    std::vector<std::uint8_t> a(got.constBits(), got.constBits() + got.sizeInBytes());
    std::vector<std::uint8_t> b(want.constBits(), want.constBits() + want.sizeInBytes());
    EXPECT_GE(Psnr(a, b), 50.0) << cover.width();
  }
}

}  // namespace
