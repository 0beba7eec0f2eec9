#include "decode/ParallelDecode.h"

#include "decode/JpegLayout.h"
#include "decode/ProgressiveDc.h"
#include "decode/ProgressiveDecode.h"
#include "decode/RestartBands.h"
#include "decode/SplitDecode.h"
#include "decode/WorkerPool.h"

#include <malloc.h>
#include <turbojpeg.h>

#include <algorithm>

namespace decode {

Outcome DecodeParallel(const unsigned char* jpeg, std::size_t size, const FrameFacts& facts,
                       int denominator, const OutputTarget& target, WorkerPool& pool, int threads) {
  JpegLayout layout;
  if (jpeg == nullptr || !ReadLayout(jpeg, size, layout)) return Outcome::kNotHandled;
  return DecodeParallel(jpeg, size, layout, facts, denominator, target, pool, threads);
}

Outcome DecodeParallel(const unsigned char* jpeg, std::size_t size, const JpegLayout& layout,
                       const FrameFacts& facts, int denominator, const OutputTarget& target,
                       WorkerPool& pool, int threads, Paths paths) {
  if (jpeg == nullptr || target.pixels == nullptr || threads < 1) return Outcome::kNotHandled;
  if (denominator != 1 && denominator != 2 && denominator != 4 && denominator != 8) {
    return Outcome::kNotHandled;
  }
  if (layout.width != facts.width || layout.height != facts.height) return Outcome::kNotHandled;
  // The walk went beyond these bytes, or the decoder would skip stray bytes
  // with a warning: such files are libjpeg's.
  if (layout.scans.empty() || layout.streamEnd > size || layout.extraneousBytes) {
    return Outcome::kNotHandled;
  }
  threads = std::min(threads, pool.size());
  const bool all = paths == Paths::kAll;
  if (all && RestartBandsApply(layout, threads)) {
    return DecodeRestartBands(jpeg, size, layout, denominator, target, pool, threads);
  }
  const bool sequentialHuffman = layout.frameMarker == 0xC0 || layout.frameMarker == 0xC1;
  if (all && sequentialHuffman && layout.scans.front().restartInterval == 0 && threads >= 2 &&
      target.pixelFormat == TJPF_BGRX) {
    // Baseline without restart markers: the self-synchronising split, when the
    // data is long enough for two chunks at least.
    SplitOptions options;
    options.threads = threads;
    const std::size_t scanStart = layout.scans.front().dataBegin;
    if (size > scanStart && size - scanStart >= 2 * options.minChunkBytes) {
      const PixelTarget split{target.pixels, target.stride, target.width, target.height};
      const RunTasks run = [&pool](int count, const std::function<void(int)>& task) {
        pool.Run(count, task);
      };
      if (SplitDecodePicture(jpeg, size, denominator, split, options, run)) {
        return Outcome::kDecoded;
      }
    }
  }
  if (layout.frameMarker == 0xC2 && threads >= 2 && target.pixelFormat == TJPF_BGRX) {
    // Progressive: each scan indexed on a thread of its own, then bands of
    // MCU rows decoded on all of them.
    const PixelTarget out{target.pixels, target.stride, target.width, target.height};
    const RunTasks run = [&pool](int count, const std::function<void(int)>& task) {
      pool.Run(count, task);
    };
    if (ProgressiveDecodePicture(jpeg, size, denominator, out, threads, run, &layout)) {
      return Outcome::kDecoded;
    }
  }
  if (all && ProgressiveDcApplies(layout, denominator)) {
    return DecodeProgressiveDc(jpeg, size, layout, denominator, target);
  }
  return Outcome::kNotHandled;
}

void ReleaseKeptMemory() {
  ReleaseSplitScratch();
  ReleaseProgressiveScratch();
  // Freed blocks below the C library's mapping threshold (which grows up to
  // 32 MiB as large blocks are freed) stay in its heaps, the worker threads'
  // among them, until trimmed.
  malloc_trim(0);
}

}  // namespace decode
