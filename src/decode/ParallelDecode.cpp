#include "decode/ParallelDecode.h"

#include "decode/JpegLayout.h"
#include "decode/ProgressiveDc.h"
#include "decode/RestartBands.h"
#include "decode/WorkerPool.h"

#include <algorithm>

namespace decode {

Outcome DecodeParallel(const unsigned char* jpeg, std::size_t size, const FrameFacts& facts,
                       int denominator, const OutputTarget& target, WorkerPool& pool, int threads) {
  if (jpeg == nullptr || target.pixels == nullptr || threads < 1) return Outcome::kNotHandled;
  if (denominator != 1 && denominator != 2 && denominator != 4 && denominator != 8) {
    return Outcome::kNotHandled;
  }
  JpegLayout layout;
  if (!ReadLayout(jpeg, size, layout)) return Outcome::kNotHandled;
  if (layout.width != facts.width || layout.height != facts.height) return Outcome::kNotHandled;
  threads = std::min(threads, pool.size());
  if (RestartBandsApply(layout, threads)) {
    return DecodeRestartBands(jpeg, size, layout, denominator, target, pool, threads);
  }
  if (ProgressiveDcApplies(layout, denominator)) {
    return DecodeProgressiveDc(jpeg, size, layout, denominator, target);
  }
  return Outcome::kNotHandled;
}

}  // namespace decode
