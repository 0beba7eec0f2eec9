// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the picture reader: whatever bytes a file holds, the
// header, EXIF and ICC parsing and the decode at every scale must neither
// crash nor hang, and the decode on the worker pool must give the picture the
// single-threaded decode gives (bit for bit, or within rounding for the split
// baseline decoder, which also runs directly with small chunks so that short
// inputs reach it, and for the progressive decoder, which also runs directly
// at every thread count). Not part of the normal build; see fuzz/README.md.
#include <QGuiApplication>
#include <QImage>

#include <turbojpeg.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "decode/ProgressiveEntropy.h"
#include "decode/SplitEntropy.h"
#include "decode/WorkerPool.h"
#include "picture/JpegPicture.h"

namespace {

// Peak signal-to-noise ratio of two pictures of the same size (dB).
double Psnr(const unsigned char* a, const unsigned char* b, std::size_t bytes) {
  double se = 0;
  for (std::size_t i = 0; i < bytes; ++i) {
    const double d = static_cast<double>(a[i]) - b[i];
    se += d * d;
  }
  return se == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * static_cast<double>(bytes) / se);
}

// Rounding apart, never a different picture: a misplaced or misread block
// costs far more than this.
constexpr double kSplitMinPsnr = 30;

// The split decoder on its own with chunks of a few dozen bytes, against
// TurboJPEG at the same scale.
void SplitDirectly(const uint8_t* data, size_t size, int threads) {
  if (!decode::SplitDecodable(data, size)) return;
  tjhandle tj = tjInitDecompress();
  int w = 0, h = 0, sub = 0, cs = 0;
  if (tjDecompressHeader3(tj, data, static_cast<unsigned long>(size), &w, &h, &sub, &cs) == 0) {
    for (int d : {8, 1}) {
      const int sw = (w + d - 1) / d;
      const int sh = (h + d - 1) / d;
      if (std::uint64_t(sw) * std::uint64_t(sh) * 4 > (std::uint64_t{64} << 20)) continue;
      std::vector<unsigned char> mine(std::size_t(sw) * sh * 4);
      std::vector<unsigned char> want(mine.size());
      decode::SplitOptions options;
      options.threads = threads;
      options.minChunkBytes = 64;
      decode::WorkerPool& pool = decode::WorkerPool::Shared();
      const decode::RunTasks run = [&pool](int count, const std::function<void(int)>& task) {
        pool.Run(count, task);
      };
      const decode::PixelTarget target{mine.data(), std::ptrdiff_t(sw) * 4, sw, sh};
      if (!decode::SplitDecodePicture(data, size, d, target, options, run)) continue;
      // Whatever the split accepts, libjpeg decodes without a warning.
      if (tjDecompress2(tj, data, static_cast<unsigned long>(size), want.data(), sw, sw * 4, sh,
                        TJPF_BGRX, 0) != 0) {
        __builtin_trap();
      }
      if (Psnr(mine.data(), want.data(), mine.size()) < kSplitMinPsnr) __builtin_trap();
    }
  }
  tjDestroy(tj);
}

// The progressive decoder on its own, on the pool with the given thread
// count, against TurboJPEG at the same scale: whatever it accepts at full
// size, libjpeg decodes without a warning; at 1/8 it leaves out the AC scans
// that do not show, so there only a failure of libjpeg counts.
void ProgressiveDirectly(const uint8_t* data, size_t size, int threads) {
  if (!decode::ProgressiveDecodable(data, size)) return;
  tjhandle tj = tjInitDecompress();
  int w = 0, h = 0, sub = 0, cs = 0;
  if (tjDecompressHeader3(tj, data, static_cast<unsigned long>(size), &w, &h, &sub, &cs) == 0) {
    for (int d : {8, 4, 1}) {
      const int sw = (w + d - 1) / d;
      const int sh = (h + d - 1) / d;
      if (std::uint64_t(sw) * std::uint64_t(sh) * 4 > (std::uint64_t{64} << 20)) continue;
      std::vector<unsigned char> mine(std::size_t(sw) * sh * 4);
      std::vector<unsigned char> want(mine.size());
      decode::WorkerPool& pool = decode::WorkerPool::Shared();
      const decode::RunTasks run = [&pool](int count, const std::function<void(int)>& task) {
        pool.Run(count, task);
      };
      const decode::PixelTarget target{mine.data(), std::ptrdiff_t(sw) * 4, sw, sh};
      if (!decode::ProgressiveDecodePicture(data, size, d, target, threads, run)) continue;
      if (tjDecompress2(tj, data, static_cast<unsigned long>(size), want.data(), sw, sw * 4, sh,
                        TJPF_BGRX, 0) != 0) {
        if (d != 8 || tjGetErrorCode(tj) != TJERR_WARNING) __builtin_trap();
        continue;
      }
      if (Psnr(mine.data(), want.data(), mine.size()) < kSplitMinPsnr) __builtin_trap();
    }
  }
  tjDestroy(tj);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The thread count is an input too: a first byte other than a JPEG's 0xFF
  // chooses it and is not part of the file; otherwise the length does.
  int threads = 1 + static_cast<int>(size % 8);
  if (size > 0 && data[0] != 0xFF) {
    threads = 1 + data[0] % 8;
    ++data;
    --size;
  }
  SplitDirectly(data, size, threads);
  ProgressiveDirectly(data, size, threads);
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // The paths of our own decoders may differ from libjpeg's by rounding.
  const bool rounding =
      decode::SplitDecodable(data, size) || decode::ProgressiveDecodable(data, size);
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
    if (single.lastDecodeWarned() || want == image) continue;
    // A file whose decode by libjpeg is beyond the bounds shows only through
    // the pool's progressive decoder, at the scales where that costs little.
    if (want.isNull() && single.lastVerdict() != JpegVerdict::kAccepted) continue;
    if (!rounding || want.size() != image.size() ||
        Psnr(want.constBits(), image.constBits(), static_cast<std::size_t>(want.sizeInBytes())) <
            kSplitMinPsnr) {
      __builtin_trap();
    }
  }
  return 0;
}
