// SPDX-License-Identifier: GPL-3.0-or-later
// The progressive decoder against libjpeg: the same quantised coefficients
// (bit for bit, on any number of threads, for every kind of scan script),
// pictures within 50 dB PSNR of TurboJPEG's at every scale, and a refusal for
// every file it must not take, damaged files included.
#include "decode/ProgressiveEntropy.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <turbojpeg.h>
#include <thread>
#include <vector>

#include "decode/ParallelDecode.h"
#include "decode/WorkerPool.h"
#include "picture/JpegTestEncoder.h"

namespace {

// A fork-join on plain threads: every task on a thread of its own.
void RunThreads(int count, const std::function<void(int)>& task) {
  // The caller's thread runs task 0, so count tasks need count - 1 new threads, and a count of 0
  // runs nothing. All threads are joined before the return, so whatever the task refers to only
  // has to live as long as this call.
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
    s = s * 1664525u + 1013904223u;
    // The top five bits give 0 to 31, so the grain runs from -16 to 15.
    return static_cast<int>(s >> 27) - 16;
  };
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const double fx = static_cast<double>(x) / w;
      const double fy = static_cast<double>(y) / h;
      const double wave = std::sin(fx * 17 + std::cos(fy * 11) * 3) * 60;
      const double blob = std::cos((fx - 0.3) * (fy - 0.6) * 40) * 50;
      // Each channel draws its own noise, so the chroma gets grain too. The draws stand in
      // separate statements because the order in which function arguments are evaluated is not
      // fixed, and inside the qRgb call the picture could differ between compilers.
      const int r = static_cast<int>(90 + 120 * fx + wave) + noise();
      const int g = static_cast<int>(60 + 150 * fy + blob) + noise();
      const int b = static_cast<int>(200 - 100 * fx * fy + wave * 0.5 - blob * 0.5) + noise();
      // The sums do leave the byte range: red can reach 90 + 120 + 60 + 15 = 285, and green can
      // fall to 60 - 50 - 16 = -6.
      line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
    }
  }
  return image;
}

using Model = JpegEncodeOptions::Model;

// Scan scripts beyond the encoder's default one.
std::vector<JpegScan> SpectralOnly() {
  // Each entry lists the components, the first and last coefficient, and the high and low
  // approximation bits. Here each coefficient is sent once at full precision: the luma band is
  // split after 9, with a chroma scan between its halves, so the scans of one component are not
  // next to each other.
  return {{{0, 1, 2}, 0, 0, 0, 0},
          {{0}, 1, 9, 0, 0},
          {{2}, 1, 63, 0, 0},
          {{0}, 10, 63, 0, 0},
          {{1}, 1, 63, 0, 0}};
}
std::vector<JpegScan> DeepApproximation() {
  // A refinement must start at the bit where the component's previous scan stopped. Luma AC goes
  // 3, 2, 1, 0, its second step split at coefficient 5, and chroma AC goes 2, 1, 0. Luma DC is
  // brought from 2 to 1 first, since the joint DC refinement from 1 to 0 needs all three
  // components at 1.
  return {{{0}, 0, 0, 0, 2},  {{1, 2}, 0, 0, 0, 1},    {{0}, 1, 63, 0, 3}, {{1}, 1, 63, 0, 2},
          {{2}, 1, 63, 0, 2}, {{0}, 0, 0, 2, 1},       {{0}, 1, 5, 3, 2},  {{0}, 6, 63, 3, 2},
          {{0}, 1, 63, 2, 1}, {{0, 1, 2}, 0, 0, 1, 0}, {{1}, 1, 63, 2, 1}, {{2}, 1, 63, 2, 1},
          {{1}, 1, 63, 1, 0}, {{0}, 1, 63, 1, 0},      {{2}, 1, 63, 1, 0}};
}
std::vector<JpegScan> GreyScript() {
  // Mixes both kinds in one component: coefficients 1 and 2 are complete at once, while the DC and
  // 3 to 63 arrive one bit short and are refined later.
  return {{{0}, 0, 0, 0, 1},
          {{0}, 1, 2, 0, 0},
          {{0}, 3, 63, 0, 1},
          {{0}, 0, 0, 1, 0},
          {{0}, 3, 63, 1, 0}};
}

struct Case {
  const char* name;
  int width;
  int height;
  Model model;
  int lumaH;
  int lumaV;
  int quality;
  std::vector<JpegScan> (*script)();  // null: the encoder's default script
};

// Most sizes are no multiple of the MCU, so the right and bottom edges have padding blocks. The
// tests further down pick entries 0 and 1 by index, and one repeats the 640 by 480 of the first,
// so keep these two in place.
const Case kCases[] = {
    {"420_q75", 640, 480, Model::kYCbCr, 2, 2, 75, nullptr},
    {"420_q90_odd", 643, 417, Model::kYCbCr, 2, 2, 90, nullptr},
    {"420_q95_spectral", 517, 389, Model::kYCbCr, 2, 2, 95, SpectralOnly},
    {"420_q90_deep", 611, 389, Model::kYCbCr, 2, 2, 90, DeepApproximation},
    {"422_q90_odd", 517, 333, Model::kYCbCr, 2, 1, 90, nullptr},
    {"444_q95_deep", 401, 299, Model::kYCbCr, 1, 1, 95, DeepApproximation},
    {"440_q90_odd", 455, 371, Model::kYCbCr, 1, 2, 90, nullptr},
    {"grey_q90_odd", 577, 411, Model::kGray, 1, 1, 90, nullptr},
    {"grey_q85_script", 333, 251, Model::kGray, 1, 1, 85, GreyScript},
    {"420_q90_tiny", 37, 21, Model::kYCbCr, 2, 2, 90, nullptr},
};

QByteArray Encode(const Case& c, std::uint32_t seed = 7) {
  JpegEncodeOptions o;
  o.model = c.model;
  o.lumaH = c.lumaH;
  o.lumaV = c.lumaV;
  o.quality = c.quality;
  o.progressive = true;
  // Without a script the scan list is left as the options create it, which selects the encoder's
  // default.
  if (c.script != nullptr) o.scans = c.script();
  return EncodeJpeg(PhotoLike(c.width, c.height, seed), o);
}

const unsigned char* Bytes(const QByteArray& b) {
  return reinterpret_cast<const unsigned char*>(b.constData());
}
std::size_t Size(const QByteArray& b) { return static_cast<std::size_t>(b.size()); }

// Coefficient k of the block at (row, col) is at (row * widthInBlocks + col) * 64 + k, with no
// padding blocks in between.
struct Oracle {
  std::vector<std::vector<std::int16_t>> coef;  // per component, rows of blocks
  std::vector<int> widthInBlocks;
  std::vector<int> heightInBlocks;
  int warnings = 0;
};

// The manager has to be the first member: libjpeg hands its callbacks a pointer to it, and they
// cast that back to the whole struct.
struct OracleErrors {
  jpeg_error_mgr mgr{};
  std::jmp_buf jump{};
  int warnings = 0;
};

// Kept apart from its caller so that cinfo and err live outside the function that calls setjmp.
// The caller can then destroy the decompressor in one place, whether this returned normally or by
// the jump.
bool ReadWithLibjpeg(jpeg_decompress_struct& cinfo, OracleErrors& err, const QByteArray& jpeg,
                     Oracle& o) {
  // The first pass gets 0 and goes on. A libjpeg error jumps back here with 1, which works only
  // while this function is still running.
  if (setjmp(err.jump) != 0) return false;
  jpeg_mem_src(&cinfo, Bytes(jpeg), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&cinfo, TRUE);
  // Yields the coefficients as stored, before dequantising and the inverse transform, so no
  // rounding can blur the comparison.
  jvirt_barray_ptr* arrays = jpeg_read_coefficients(&cinfo);
  for (int c = 0; c < cinfo.num_components; ++c) {
    const jpeg_component_info& ci = cinfo.comp_info[c];
    // These counts cover the component's real blocks and leave out those that only fill up the
    // last MCU.
    const int w = static_cast<int>(ci.width_in_blocks);
    const int h = static_cast<int>(ci.height_in_blocks);
    o.widthInBlocks.push_back(w);
    o.heightInBlocks.push_back(h);
    std::vector<std::int16_t> all(static_cast<std::size_t>(w) * h * 64);
    for (int row = 0; row < h; ++row) {
      // Asks for one row of blocks, read only. The pointer is good just until the next access, so
      // the row is copied straight away.
      JBLOCKARRAY rows =
          cinfo.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&cinfo), arrays[c],
                                        static_cast<JDIMENSION>(row), 1, FALSE);
      for (int col = 0; col < w; ++col) {
        std::copy(rows[0][col], rows[0][col] + 64,
                  all.begin() + (static_cast<std::ptrdiff_t>(row) * w + col) * 64);
      }
    }
    o.coef.push_back(std::move(all));
  }
  // Releases the coefficient arrays, so it must come after the copying.
  jpeg_finish_decompress(&cinfo);
  return true;
}

bool LibjpegCoefficients(const QByteArray& jpeg, Oracle& o) {
  jpeg_decompress_struct cinfo{};
  OracleErrors err;
  // Fills in the whole manager, so the two replacements below have to follow it.
  cinfo.err = jpeg_std_error(&err.mgr);
  // libjpeg does not expect error_exit to return; the standard one ends the process. The jump
  // leaves the test running and makes the read return false.
  err.mgr.error_exit = [](j_common_ptr c) {
    std::longjmp(reinterpret_cast<OracleErrors*>(c->err)->jump, 1);
  };
  err.mgr.emit_message = [](j_common_ptr c, int level) {
    // Negative levels are warnings; the others are trace messages and are dropped.
    if (level < 0) reinterpret_cast<OracleErrors*>(c->err)->warnings++;
  };
  jpeg_create_decompress(&cinfo);
  const bool ok = ReadWithLibjpeg(cinfo, err, jpeg, o);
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
  const auto n = static_cast<unsigned long>(jpeg.size());
  // If the header cannot be read, w and h are not written, so callers start them at 0.
  if (tjDecompressHeader3(tj, Bytes(jpeg), n, &fw, &fh, &sub, &cs) == 0) {
    w = (fw + denominator - 1) / denominator;
    h = (fh + denominator - 1) / denominator;
    out.assign(static_cast<std::size_t>(w) * h * 4, 0);
    if (tjDecompress2(tj, Bytes(jpeg), n, out.data(), w, w * 4, h, TJPF_BGRX, 0) != 0) {
      // A warning still leaves a usable picture, which is kept; after a real error the buffer is
      // emptied to mark the failure.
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

double Psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  double se = 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i % 4 == 3) continue;
    const double d = static_cast<double>(a[i]) - b[i];
    se += d * d;
    ++n;
  }
  if (se == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 / (se / static_cast<double>(n)));
}

// Decodes with the progressive decoder; empty when it refused.
std::vector<std::uint8_t> OurPicture(const QByteArray& jpeg, int denominator, int threads, int w,
                                     int h) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4, 0xA5);
  const decode::PixelTarget target{out.data(), static_cast<std::ptrdiff_t>(w) * 4, w, h};
  // The size must be the scaled one, rounded up. A refusal is turned into an empty vector, so
  // callers need only one check.
  if (!decode::ProgressiveDecodePicture(Bytes(jpeg), Size(jpeg), denominator, target, threads,
                                        RunThreads)) {
    out.clear();
  }
  return out;
}

TEST(ProgressiveDecode, CoefficientsEqualLibjpegsOnAnyNumberOfThreads) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const QByteArray jpeg = Encode(c);
    Oracle oracle;
    ASSERT_TRUE(LibjpegCoefficients(jpeg, oracle));
    // The encoded file itself must be faultless, or libjpeg's coefficients would be no standard to
    // measure by.
    ASSERT_EQ(oracle.warnings, 0);
    // Every copy of the scan loops this processor runs (the plain one, SSE2,
    // bit deposit where it has a fast one), the chosen one on several counts.
    std::vector<std::pair<int, const decode::DecodeKernels*>> runs;
    // A null kernel leaves the choice to the decoder; the named ones below are forced, each on one
    // thread and on three.
    for (const int threads : {1, 2, 3, 8}) runs.emplace_back(threads, nullptr);
    for (const decode::DecodeKernels* k : decode::RunnableKernels()) {
      runs.emplace_back(1, k);
      runs.emplace_back(3, k);
    }
    for (const auto& [threads, kernels] : runs) {
      SCOPED_TRACE(threads);
      SCOPED_TRACE(kernels != nullptr ? kernels->name : "chosen");
      decode::Frame frame;
      std::vector<std::vector<std::int16_t>> coef;
      ASSERT_TRUE(decode::ProgressiveCoefficients(Bytes(jpeg), Size(jpeg), threads, RunThreads,
                                                  frame, coef, kernels));
      ASSERT_EQ(coef.size(), oracle.coef.size());
      for (std::size_t comp = 0; comp < coef.size(); ++comp) {
        // The two sides use different row strides. A 4:2:0 picture 37 pixels wide has 5 real luma
        // blocks per row, but its three MCUs hold 6, so the decoder's grid may be wider than
        // libjpeg's count.
        const int gridW = frame.comp[comp].gridW;
        int mismatches = 0;
        // Runs over libjpeg's real blocks only; what the decoder holds in padding blocks is not
        // compared.
        for (int row = 0; row < oracle.heightInBlocks[comp]; ++row) {
          for (int col = 0; col < oracle.widthInBlocks[comp]; ++col) {
            const std::int16_t* mine =
                coef[comp].data() + (static_cast<std::size_t>(row) * gridW + col) * 64;
            const std::int16_t* theirs =
                oracle.coef[comp].data() +
                (static_cast<std::size_t>(row) * oracle.widthInBlocks[comp] + col) * 64;
            // Counted instead of checked one by one, so that a fault gives one line per component
            // and not thousands.
            if (!std::equal(mine, mine + 64, theirs)) ++mismatches;
          }
        }
        EXPECT_EQ(mismatches, 0) << "component " << comp;
      }
    }
  }
}

TEST(ProgressiveDecode, PicturesMatchTurboJpegAtEveryScale) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const QByteArray jpeg = Encode(c);
    for (int d : {1, 2, 4, 8}) {
      SCOPED_TRACE(d);
      int w = 0, h = 0;
      bool warned = false;
      const std::vector<std::uint8_t> turbo = TurboPicture(jpeg, d, w, h, warned);
      ASSERT_FALSE(turbo.empty());
      ASSERT_FALSE(warned);
      for (int threads : {1, 4}) {
        const std::vector<std::uint8_t> mine = OurPicture(jpeg, d, threads, w, h);
        ASSERT_FALSE(mine.empty()) << threads << " threads";
        const double psnr = Psnr(mine, turbo);
        std::printf("psnr %-18s 1/%d %d threads: %.1f dB\n", c.name, d, threads, psnr);
        // 50 dB allows a mean square error of 0.65, less than one level per byte.
        EXPECT_GE(psnr, 50.0) << threads << " threads";
      }
    }
  }
}

// The offset of scan `index`'s header parameters (Ss, Se, Ah/Al), or -1.
qsizetype ScanParameters(const QByteArray& jpeg, int index) {
  int seen = 0;
  for (qsizetype i = 0; i + 4 < jpeg.size(); ++i) {
    if (static_cast<std::uint8_t>(jpeg[i]) != 0xFF ||
        static_cast<std::uint8_t>(jpeg[i + 1]) != 0xDA)
      continue;
    const int length =
        static_cast<std::uint8_t>(jpeg[i + 2]) << 8 | static_cast<std::uint8_t>(jpeg[i + 3]);
    // The length counts its own two bytes, and the three parameters close the header. For one
    // component it is 8, so the result is i + 7, behind the component count, the id and the table
    // byte.
    if (seen++ == index) return i + 2 + length - 3;
  }
  return -1;
}

TEST(ProgressiveDecode, RefusesWhatItMustNotDecode) {
  const QImage image = PhotoLike(300, 200, 3);
  std::vector<std::pair<const char*, QByteArray>> files;
  JpegEncodeOptions o;
  o.progressive = true;
  const QByteArray good = EncodeJpeg(image, o);
  // The unmodified file must be accepted, so that each refusal below is due to the one thing
  // changed.
  ASSERT_TRUE(decode::ProgressiveDecodable(Bytes(good), Size(good)));
  files.push_back({"baseline", EncodeJpeg(image, {})});
  JpegEncodeOptions other = o;
  other.arithmetic = true;
  files.push_back({"arithmetic", EncodeJpeg(image, other)});
  other = o;
  other.restartRows = 1;
  files.push_back({"restart markers", EncodeJpeg(image, other)});
  other = o;
  other.model = Model::kCmyk;
  files.push_back({"cmyk", EncodeJpeg(image, other)});
  other = o;
  other.lumaH = 4;
  files.push_back({"4:1:1", EncodeJpeg(image, other)});
  // The default script's last scan refines the luma AC from 1 bit to 0; as a
  // refinement from 2 bits it does not follow the scans before (libjpeg warns).
  QByteArray bogus = good;
  // Scans are counted from 0, so this is the tenth and last of the default colour script.
  const qsizetype last = ScanParameters(good, 9);
  ASSERT_GT(last, 0);
  ASSERT_EQ(static_cast<std::uint8_t>(good[last + 2]), 0x10);
  // The high half is the bit position refined from, the low half the one reached: 0x10 means from
  // 1 to 0, 0x21 from 2 to 1.
  bogus[last + 2] = 0x21;
  files.push_back({"refinement out of order", bogus});
  // An AC band that ends past the block.
  QByteArray wide = good;
  // The byte after the spectral start is the spectral end, whose highest valid value is 63.
  wide[last + 1] = 64;
  files.push_back({"band past 63", wide});
  // A chroma AC scan before the chroma's DC scan: the luma's AC scan that
  // comes before the chroma DC is relabelled as the chroma's.
  other = o;
  other.scans = {{{0}, 0, 0, 0, 0},  {{0}, 1, 63, 0, 0}, {{1}, 0, 0, 0, 0},
                 {{1}, 1, 63, 0, 0}, {{2}, 0, 0, 0, 0},  {{2}, 1, 63, 0, 0}};
  QByteArray early = EncodeJpeg(image, other);
  ASSERT_TRUE(decode::ProgressiveDecodable(Bytes(early), Size(early)));
  const qsizetype lumaAc = ScanParameters(early, 1);
  // Two bytes before the parameters lies the component id, with the table byte between them. This
  // holds only for scans of one component, which is why the script above has no joint scan. Scan 2
  // is the first chroma DC, so scan 1 now claims to be that component's AC.
  early[lumaAc - 2] = early[ScanParameters(early, 2) - 2];
  files.push_back({"AC before DC", early});
  // A component whose first coefficients stay approximate: libjpeg smooths it.
  other = o;
  // Luma AC stops one bit short, as no later scan refines it.
  other.scans = {
      {{0, 1, 2}, 0, 0, 0, 0}, {{0}, 1, 63, 0, 1}, {{1}, 1, 63, 0, 0}, {{2}, 1, 63, 0, 0}};
  files.push_back({"smoothed", EncodeJpeg(image, other)});
  files.push_back({"cut before the end", good.left(good.size() - 300)});
  // Takes off just the two bytes of the end marker; all the picture data is still there.
  files.push_back({"no EOI", good.left(good.size() - 2)});
  for (const auto& [name, jpeg] : files) {
    SCOPED_TRACE(name);
    for (int d : {1, 8}) {
      const int w = (300 + d - 1) / d;
      const int h = (200 + d - 1) / d;
      EXPECT_TRUE(OurPicture(jpeg, d, 3, w, h).empty()) << "1/" << d;
    }
  }
}

// Damaged files: wherever TurboJPEG warns or fails, the progressive decoder
// refuses; where it decodes, its picture is TurboJPEG's.
TEST(ProgressiveDecode, DamagedFilesAreRefusedOrRightNeverWrong) {
  const Case& c = kCases[1];
  const QByteArray good = Encode(c);
  decode::Frame frame;
  ASSERT_TRUE(decode::ReadFrame(Bytes(good), Size(good), decode::FrameKind::kProgressive, frame));
  // Damage starts no earlier than the first scan's offset, so the headers before it stay whole and
  // the size remains readable.
  const auto start = static_cast<qsizetype>(frame.scans[0].begin);
  // A fixed seed, so that the generator gives the same numbers on each run.
  std::uint32_t s = 4242;
  auto next = [&s]() {
    s = s * 1103515245u + 12345u;
    return s >> 8;
  };
  int refused = 0;
  int accepted = 0;
  for (int i = 0; i < 120; ++i) {
    QByteArray bad = good;
    const int kind = i % 4;
    // The upper bound keeps the position off the last two bytes, so a changed byte never hits the
    // end marker; truncating still removes it.
    const qsizetype at = start + static_cast<qsizetype>(next() % (good.size() - start - 2));
    // The four kinds take turns, 30 files each: one bit flipped, one byte set to FF as if a marker
    // began, the rest cut off, or one to three equal bytes inserted.
    if (kind == 0) {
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
        const std::vector<std::uint8_t> mine = OurPicture(bad, d, threads, w, h);
        // A refusal is demanded where TurboJPEG fails, and at full size also where it warns. A
        // picture given for a file it decodes without a warning must match; refusing such a file
        // is allowed. After a warning at 1/8 neither result is checked.
        if (turbo.empty() || (warned && d == 1)) {
          EXPECT_TRUE(mine.empty()) << "case " << i << " threads " << threads;
        } else if (!mine.empty() && !warned) {
          EXPECT_GE(Psnr(mine, turbo), 50.0) << "case " << i << " threads " << threads;
        }
        (mine.empty() ? refused : accepted)++;
      }
    }
  }
  std::printf("damaged files: %d refusals, %d right pictures\n", refused, accepted);
}

// Through the parallel entry on the program's pool, as the reader calls it.
TEST(ProgressiveDecode, ParallelEntryTakesProgressiveFiles) {
  const QByteArray jpeg = Encode(kCases[0]);
  decode::WorkerPool pool(4);
  for (int d : {1, 4}) {
    int w = 0, h = 0;
    bool warned = false;
    const std::vector<std::uint8_t> turbo = TurboPicture(jpeg, d, w, h, warned);
    std::vector<std::uint8_t> mine(turbo.size(), 0);
    // Unlike PixelTarget above, this one names its pixel format, since the parallel entry serves
    // several.
    const decode::OutputTarget target{mine.data(), std::ptrdiff_t(w) * 4, w, h, TJPF_BGRX};
    ASSERT_EQ(
        decode::DecodeParallel(Bytes(jpeg), Size(jpeg), {640, 480, TJCS_YCbCr}, d, target, pool, 4),
        decode::Outcome::kDecoded);
    EXPECT_GE(Psnr(mine, turbo), 50.0);
  }
}

}  // namespace
