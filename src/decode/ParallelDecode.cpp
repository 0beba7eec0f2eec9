// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/ParallelDecode.h"

#include "decode/JpegLayout.h"
#include "decode/ProgressiveDc.h"
#include "decode/ProgressiveEntropy.h"
#include "decode/RestartBands.h"
#include "decode/Scratch.h"
#include "decode/SplitEntropy.h"
#include "decode/WorkerPool.h"

#include <malloc.h>
#include <turbojpeg.h>

#include <algorithm>
#include <array>

namespace decode {
namespace {

// One decode as the paths see it.
struct Request {
  const unsigned char* jpeg;
  std::size_t size;
  const JpegLayout& layout;
  int denominator;
  const OutputTarget& target;
  WorkerPool& pool;
  int threads;
  RunTasks run;
};

bool SequentialHuffman(const JpegLayout& l) {
  return l.frameMarker == 0xC0 || l.frameMarker == 0xC1;
}

// The split decoder's target: B, G, R, X pixels.
PixelTarget Pixels(const OutputTarget& t) { return {t.pixels, t.stride, t.width, t.height}; }

// Restart bands: libjpeg decodes each band of restart intervals on a thread.
bool RestartTakes(const Request& r) { return RestartBandsApply(r.layout, r.threads); }
Outcome RestartRun(const Request& r) {
  return DecodeRestartBands(r.jpeg, r.size, r.layout, r.denominator, r.target, r.pool, r.threads);
}

// Baseline without restart markers: the self-synchronising split, when the
// data is long enough for two chunks at least.
bool SplitTakes(const Request& r) {
  if (!SequentialHuffman(r.layout) || r.layout.scans.front().restartInterval != 0) return false;
  if (r.threads < 2 || r.target.pixelFormat != TJPF_BGRX) return false;
  const std::size_t scanStart = r.layout.scans.front().dataBegin;
  return r.size > scanStart && r.size - scanStart >= 2 * SplitOptions{}.minChunkBytes;
}
Outcome SplitRun(const Request& r) {
  SplitOptions options;
  options.threads = r.threads;
  return SplitDecodePicture(r.jpeg, r.size, r.denominator, Pixels(r.target), options, r.run,
                            nullptr, &r.layout)
             ? Outcome::kDecoded
             : Outcome::kNotHandled;
}

// Progressive: each scan indexed on a thread of its own, then bands of MCU
// rows decoded on all of them.
bool ProgressiveTakes(const Request& r) {
  return r.layout.frameMarker == 0xC2 && r.threads >= 2 && r.target.pixelFormat == TJPF_BGRX;
}
Outcome ProgressiveRun(const Request& r) {
  return ProgressiveDecodePicture(r.jpeg, r.size, r.denominator, Pixels(r.target), r.threads, r.run,
                                  &r.layout)
             ? Outcome::kDecoded
             : Outcome::kNotHandled;
}

// Progressive at 1/8: libjpeg decodes the file without the AC scans of the
// components that show only their DC.
bool ProgressiveDcTakes(const Request& r) { return ProgressiveDcApplies(r.layout, r.denominator); }
Outcome ProgressiveDcRun(const Request& r) {
  return DecodeProgressiveDc(r.jpeg, r.size, r.layout, r.denominator, r.target);
}

struct Path {
  bool (*takes)(const Request&);
  Outcome (*decode)(const Request&);
  bool progressiveOnly;  // taken with Paths::kProgressiveOnly too
};

// In the order they are tried: the first that decodes the file (or starts to
// write its target) gives the outcome.
constexpr std::array<Path, 4> kPaths{{
    {RestartTakes, RestartRun, false},
    {SplitTakes, SplitRun, false},
    {ProgressiveTakes, ProgressiveRun, true},
    {ProgressiveDcTakes, ProgressiveDcRun, false},
}};

}  // namespace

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
  const Request request{
      jpeg,    size,
      layout,  denominator,
      target,  pool,
      threads, [&pool](int count, const std::function<void(int)>& task) {
                          pool.Run(count, task); }};
  for (const Path& path : kPaths) {
    if (paths == Paths::kProgressiveOnly && !path.progressiveOnly) continue;
    if (!path.takes(request)) continue;
    const Outcome outcome = path.decode(request);
    if (outcome != Outcome::kNotHandled) return outcome;
  }
  return Outcome::kNotHandled;
}

void ReleaseKeptMemory() {
  ReleaseScratch();
  // Freed blocks below the C library's mapping threshold (which grows up to
  // 32 MiB as large blocks are freed) stay in its heaps, the worker threads'
  // among them, until trimmed.
  malloc_trim(0);
}

}  // namespace decode
