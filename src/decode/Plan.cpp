// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/Plan.h"

#include <cstdint>

#include "decode/Frame.h"
#include "decode/JpegLayout.h"

namespace decode {

// Splits each component's scaling between the inverse transform and the upsampler: IdctSize
// doubles the transform while the sampling factors divide evenly, and PlanComponents derives the
// rest from that size. With hMax and vMax 2, h and v 1 and denominator 2, the size goes from 4 to
// 8 and both upsampling factors are 1.
int IdctSize(int hMax, int vMax, int h, int v, int denominator) {
  const int minScaled = 8 / denominator;
  int size = minScaled;
  while (size < 8 && (hMax * minScaled) % (h * size * 2) == 0 &&
         (vMax * minScaled) % (v * size * 2) == 0) {
    size *= 2;
  }
  return size;
}

int IdctSize(const JpegLayout& l, int c, int denominator) {
  const Component& k = l.comp[static_cast<std::size_t>(c)];
  return IdctSize(l.hMax, l.vMax, k.h, k.v, denominator);
}

bool PlanComponents(const Frame& f, int denominator, std::array<ComponentPlan, 3>& plan) {
  const int smin = 8 / denominator;
  for (int c = 0; c < f.components; ++c) {
    const FrameComponent& fc = f.comp[c];
    ComponentPlan& p = plan[c];
    p.size = IdctSize(f.hMax, f.vMax, fc.h, fc.v, denominator);
    // Declines a fractional factor, which the divisions below would truncate: hMax 3 with h 2 at
    // full size leaves 24 over 16.
    if ((f.hMax * smin) % (fc.h * p.size) != 0 || (f.vMax * smin) % (fc.v * p.size) != 0) {
      return false;
    }
    p.hf = f.hMax * smin / (fc.h * p.size);
    p.vf = f.vMax * smin / (fc.v * p.size);
    if (p.hf < 1 || p.hf > 2 || p.vf < 1 || p.vf > 2) return false;
    const auto w = static_cast<std::int64_t>(f.width);
    const auto h = static_cast<std::int64_t>(f.height);
    // Rounded up: width 101 at half sampling and size 8 gives 51 samples.
    p.dw = static_cast<int>((w * fc.h * p.size + f.hMax * 8 - 1) / (f.hMax * 8));
    p.dh = static_cast<int>((h * fc.v * p.size + f.vMax * 8 - 1) / (f.vMax * 8));
    p.planeW = fc.gridW * p.size;
    p.planeH = fc.gridH * p.size;
  }
  return true;
}

}  // namespace decode
