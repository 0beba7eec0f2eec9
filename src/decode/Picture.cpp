// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/Picture.h"

#include <algorithm>

namespace decode {

// Takes one picture from a read frame to pixels: DecodePicture checks the target, plans the
// components, lets the back-end push its blocks through a TransformStage into the planes of
// scratch, then colours those planes. TransformStage keeps a reference to the plan and raw
// pointers into the planes, so both must outlive it and no plane may be resized meanwhile.
TransformStage::TransformStage(const Frame& f, const std::array<ComponentPlan, 3>& plan,
                               std::array<SamplePlane, 3>& planes)
    : m_Plan(plan) {
  for (int c = 0; c < f.components; ++c) {
    m_Idct[c] = std::make_unique<ScaledIdct>(f.comp[c].quant);
    planes[c].Ensure(static_cast<std::size_t>(plan[c].planeW) *
                     static_cast<std::size_t>(plan[c].planeH));
    m_Planes[c] = planes[c].data();
  }
}

bool DecodePicture(const Frame& f, int denominator, const PixelTarget& target, int threads,
                   EntropyBackEnd& entropy, Scratch& scratch) {
  if (denominator != 1 && denominator != 2 && denominator != 4 && denominator != 8) return false;
  const int outW = (f.width + denominator - 1) / denominator;
  const int outH = (f.height + denominator - 1) / denominator;
  if (target.pixels == nullptr || target.width != outW || target.height != outH ||
      target.stride < static_cast<std::ptrdiff_t>(outW) * 4) {
    return false;
  }
  std::array<ComponentPlan, 3> plan{};
  if (!PlanComponents(f, denominator, plan)) return false;
  std::array<bool, 3> full{};
  for (int c = 0; c < f.components; ++c) full[c] = plan[c].size > 1;
  if (!entropy.Prepare(full)) return false;

  TransformStage transform(f, plan, scratch.planes);
  // InRange is asked after Decode has returned, because Block and Sparse2 only record a bad sample
  // and tell their caller nothing.
  if (!entropy.Decode(transform) || !transform.InRange()) return false;

  // Upsampling and colour, a band of output rows per task: the only stage
  // that writes the target.
  const int rowBands = std::min(outH, std::max(threads, 1) * entropy.ColourBandsPerThread());
  auto& rows = scratch.rows;
  // Three entries per band, grown before the tasks start, so that none moves while a task uses it.
  if (static_cast<int>(rows.size()) < rowBands * 3) {
    rows.resize(static_cast<std::size_t>(rowBands) * 3);
  }
  const bool fancy = denominator < 8;
  const std::array<const std::uint8_t*, 3> planes{
      scratch.planes[0].data(), scratch.planes[1].data(), scratch.planes[2].data()};
  entropy.Run(Stage::kColour, rowBands, [&](int b) {
    // Neighbouring bands share a bound, so no row is missed or written twice: 10 rows in 4 bands
    // start at 0, 2, 5 and 7.
    const int y0 = outH * b / rowBands;
    const int y1 = outH * (b + 1) / rowBands;
    ColourBand(plan, f.components, planes, fancy, y0, y1, outW, target.pixels, target.stride,
               &rows[static_cast<std::size_t>(b) * 3]);
  });
  return true;
}

}  // namespace decode
