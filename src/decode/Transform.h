// SPDX-License-Identifier: GPL-3.0-or-later
// The inverse transform stage: dequantisation and the inverse DCT at a
// reduced size (1, 2, 4 or 8 samples a side, each the mean of the full
// transform over its box, which is what libjpeg's reduced transforms
// compute), through the kernel table's transforms.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "decode/Kernels.h"

namespace decode {

class ScaledIdct {
 public:
  // The transforms of kernels (the table the decoders use unless told).
  explicit ScaledIdct(const std::array<std::uint16_t, 64>& quant,
                      const DecodeKernels& kernels = Kernels());
  // Writes size x size samples for one block. coef holds 64 coefficients in
  // natural order, or only the DC one when dcOnly. False when a sample before
  // limiting lies more than kMaxOvershoot from the middle grey: only damaged
  // or hostile data gets there, and libjpeg does not clamp such a sample (its
  // range table wraps it; its 16-bit SIMD transforms may overflow), so the
  // picture would differ from its decode and the caller must use libjpeg's.
  //
  // rowBits may say which rows of coef hold coefficients, so that they need
  // not be read to find out: bit v for row v, bit 8 + v when the row has one
  // beyond its first four (a row may be marked without holding any); then
  // the block must hold an AC coefficient. kProbeRows reads the rows.
  static constexpr std::uint32_t kProbeRows = ~std::uint32_t{0};
  bool Run(int size, const std::int16_t* coef, bool dcOnly, std::uint8_t* out,
           std::ptrdiff_t stride, std::uint32_t rowBits = kProbeRows) const;

  // The 2x2 transform of a block given as its DC and n AC coefficients, each
  // a 32-bit word value * 64 + natural index (in memory as std::memcpy puts
  // it, no alignment needed); the same result and range check as Run.
  bool Run2Sparse(int dc, const void* words, int n, std::uint8_t* out,
                  std::ptrdiff_t stride) const {
    return m_Kernels->idct2Sparse(m_Tables, dc, words, n, out, stride);
  }

  // libjpeg's range table gives the clamped value for samples (before the
  // level shift) in -512..511; a margin for the rounding of this transform.
  static constexpr int kMaxOvershoot = 500;

 private:
  IdctTables m_Tables;
  const DecodeKernels* m_Kernels;
};

}  // namespace decode
