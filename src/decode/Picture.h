// SPDX-License-Identifier: GPL-3.0-or-later
// The picture driver of our own entropy decoders: the stages after the frame
// is read, the same for every back-end. The component plan at the scale, the
// back-end's entropy decoding (the sequential split or the progressive scans)
// handing each block to the inverse transform as it schedules them on the
// pool, then upsampling and colour in bands of output rows on the pool. The
// target is written by the last stage only, once every block has decoded and
// every sample is in range: a decode that declines leaves it untouched.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "decode/Colour.h"
#include "decode/Frame.h"
#include "decode/Plan.h"
#include "decode/Scratch.h"
#include "decode/Transform.h"

namespace decode {

// The stages after entropy decoding, for the back-ends that time them.
enum class Stage { kTransform, kColour };

// The inverse transform stage as the entropy back-ends see it: each
// component's transform at its planned size, into its plane. Blocks may be
// handed over from any thread, each block once.
class TransformStage {
 public:
  TransformStage(const Frame& f, const std::array<ComponentPlan, 3>& plan,
                 std::array<SamplePlane, 3>& planes);

  // Whether component c keeps its AC coefficients (a transform above 1x1).
  bool Full(int c) const { return m_Plan[c].size > 1; }
  int Size(int c) const { return m_Plan[c].size; }

  // Block (row, col) of component c's MCU grid: 64 coefficients in natural
  // order, or only the DC one when dcOnly; rowBits as ScaledIdct::Run takes
  // them.
  void Block(int c, int row, int col, const std::int16_t* coef, bool dcOnly,
             std::uint32_t rowBits = ScaledIdct::kProbeRows) {
    const ComponentPlan& p = m_Plan[c];
    if (!m_Idct[c]->Run(p.size, coef, dcOnly, At(c, row, col), p.planeW, rowBits)) OutOfRange();
  }
  // The same for a 2x2 block given as its DC and n packed AC coefficients
  // (see ScaledIdct::Run2Sparse).
  void Sparse2(int c, int row, int col, int dc, const void* words, int n) {
    if (!m_Idct[c]->Run2Sparse(dc, words, n, At(c, row, col), m_Plan[c].planeW)) OutOfRange();
  }
  // False once a sample was far out of range (libjpeg's picture is not ours).
  bool InRange() const { return !m_OutOfRange.load(std::memory_order_relaxed); }

 private:
  std::uint8_t* At(int c, int row, int col) const {
    const ComponentPlan& p = m_Plan[c];
    return m_Planes[c] +
           static_cast<std::size_t>(row) * static_cast<std::size_t>(p.size) *
               static_cast<std::size_t>(p.planeW) +
           static_cast<std::size_t>(col) * static_cast<std::size_t>(p.size);
  }
  void OutOfRange() { m_OutOfRange.store(true, std::memory_order_relaxed); }

  const std::array<ComponentPlan, 3>& m_Plan;
  std::array<std::uint8_t*, 3> m_Planes{};
  std::array<std::unique_ptr<ScaledIdct>, 3> m_Idct;
  std::atomic<bool> m_OutOfRange{false};
};

// An entropy back-end: from the entropy-coded data to blocks of quantised
// coefficients handed to the transform.
class EntropyBackEnd {
 public:
  virtual ~EntropyBackEnd() = default;
  // Ready to decode, each component with every coefficient (full[c]) or only
  // its DC; false declines.
  virtual bool Prepare(const std::array<bool, 3>& full) = 0;
  // Decodes every block and hands each to transform, on the pool in bands of
  // MCU rows as the back-end schedules them; false declines.
  virtual bool Decode(TransformStage& transform) = 0;
  // Runs the tasks of a later stage on the pool (timed where the back-end
  // times its stages).
  virtual void Run(Stage stage, int count, const std::function<void(int)>& task) = 0;
  // Bands of output rows per thread for upsampling and colour.
  virtual int ColourBandsPerThread() const = 0;
};

// The picture of frame f at 1/denominator (1, 2, 4 or 8) into target, with
// entropy decoding by `entropy` on `threads` threads; false, before anything
// is written to the target, where the scale, the target, the plan or any
// stage declines. The planes and rows come from scratch.
bool DecodePicture(const Frame& f, int denominator, const PixelTarget& target, int threads,
                   EntropyBackEnd& entropy, Scratch& scratch);

}  // namespace decode
