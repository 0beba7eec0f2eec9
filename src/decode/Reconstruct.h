// From quantised coefficients to pixels: dequantisation and the inverse DCT
// at a reduced size (1, 2, 4 or 8 samples a side, each the mean of the full
// transform over its box, which is what libjpeg's reduced transforms compute),
// chroma upsampling (libjpeg's triangle filter where it uses one) and the
// YCbCr to RGB conversion with libjpeg's fixed-point constants.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "decode/Kernels.h"
#include "decode/Plan.h"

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

// Output rows [y0, y1) of the picture, upsampled and converted from the
// components' planes (laid out as plan says) into 32-bit pixels at `pixels`
// (`stride` bytes a row). rows holds the band's three scratch rows, grown here.
void ColourBand(const std::array<ComponentPlan, 3>& plan, int components,
                const std::array<const std::uint8_t*, 3>& planes, bool fancy, int y0, int y1,
                int outW, std::uint8_t* pixels, std::ptrdiff_t stride,
                std::vector<std::uint8_t>* rows);

// One row y of a component upsampled by hf x vf (1 or 2 each) to the output
// grid: plane holds the component's samples (dw x dh of them are the picture),
// row receives at least 2 * dw samples (hf 2) or dw (hf 1). Fancy selects the
// triangle filter, which libjpeg uses from 1/4 scale up.
void UpsampleRow(const std::uint8_t* plane, std::ptrdiff_t stride, int dw, int dh, int hf, int vf,
                 bool fancy, int y, std::uint8_t* row);

// Writes w pixels as 32-bit 0xFFRRGGBB words (bytes B, G, R, 0xFF in memory on
// a little-endian machine).
void YccToBgrx(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int w,
               std::uint32_t* out);
void GreyToBgrx(const std::uint8_t* y, int w, std::uint32_t* out);

}  // namespace decode
