// SPDX-License-Identifier: GPL-3.0-or-later
// The upsampling and colour stage: chroma upsampling (libjpeg's triangle
// filter where it uses one) and the YCbCr to RGB conversion with libjpeg's
// fixed-point constants, through the kernel table's row kernels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "decode/Plan.h"

namespace decode {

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
