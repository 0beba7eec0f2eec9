// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/Colour.h"

#include <algorithm>
#include <cstring>

#include "decode/Kernels.h"

namespace decode {

// Turns component planes into 32-bit output rows, one row at a time. ColourBand reads a
// full-resolution component straight from its plane and sends a subsampled one through UpsampleRow
// into a scratch row, then hands the rows to GreyToBgrx or YccToBgrx. Each row is computed from
// its absolute number y, so a band can start at any row.
void UpsampleRow(const std::uint8_t* plane, std::ptrdiff_t stride, int dw, int dh, int hf, int vf,
                 bool fancy, int y, std::uint8_t* row) {
  const int near = std::min(vf == 2 ? y / 2 : y, dh - 1);
  const std::uint8_t* p = plane + near * stride;
  if (vf == 2 && fancy && (hf == 1 || dw > 2)) {
    const bool upper = (y & 1) == 0;
    // Even y leans on the row above, odd y on the one below: y = 5 gives near 2 and farRow 3. At
    // the picture's top and bottom the clamp makes both the same row.
    const int farRow = std::clamp(upper ? near - 1 : near + 1, 0, dh - 1);
    const std::uint8_t* q = plane + farRow * stride;
    if (hf == 1) {
      const int bias = upper ? 1 : 2;
      for (int x = 0; x < dw; ++x)
        row[x] = static_cast<std::uint8_t>((3 * p[x] + q[x] + bias) >> 2);
      return;
    }
    Kernels().fancyRowH2V2(p, q, dw, row);
    return;
  }
  if (hf == 1) {
    std::memcpy(row, p, static_cast<std::size_t>(dw));
    return;
  }
  if (fancy && dw > 2) {
    row[0] = p[0];
    row[1] = static_cast<std::uint8_t>((p[0] * 3 + p[1] + 2) >> 2);
    for (int x = 1; x < dw - 1; ++x) {
      // Samples 60, 100, 104 give 361 >> 2 = 90 and 406 >> 2 = 101 for the middle one. The end
      // columns lack a neighbour on one side, so they are written outside the loop.
      row[2 * x] = static_cast<std::uint8_t>((p[x] * 3 + p[x - 1] + 1) >> 2);
      row[2 * x + 1] = static_cast<std::uint8_t>((p[x] * 3 + p[x + 1] + 2) >> 2);
    }
    row[2 * dw - 2] = static_cast<std::uint8_t>((p[dw - 1] * 3 + p[dw - 2] + 1) >> 2);
    row[2 * dw - 1] = p[dw - 1];
    return;
  }
  for (int x = 0; x < dw; ++x) row[2 * x] = row[2 * x + 1] = p[x];
}

void YccToBgrx(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int w,
               std::uint32_t* out) {
  Kernels().yccToBgrx(y, cb, cr, w, out);
}

void GreyToBgrx(const std::uint8_t* y, int w, std::uint32_t* out) {
  // The product copies the grey byte into B, G and R without carries: 0x80 becomes 0xFF808080.
  for (int x = 0; x < w; ++x) out[x] = 0xFF000000u | (0x010101u * y[x]);
}

void ColourBand(const std::array<ComponentPlan, 3>& plan, int components,
                const std::array<const std::uint8_t*, 3>& planes, bool fancy, int y0, int y1,
                int outW, std::uint8_t* pixels, std::ptrdiff_t stride,
                std::vector<std::uint8_t>* rows) {
  std::array<const std::uint8_t*, 3> row{};
  for (int c = 0; c < components; ++c) {
    const auto need = static_cast<std::size_t>(plan[c].planeW) * 2 + 16;
    if (rows[c].size() < need) rows[c].resize(need);
  }
  for (int y = y0; y < y1; ++y) {
    for (int c = 0; c < components; ++c) {
      const ComponentPlan& p = plan[c];
      if (p.hf == 1 && p.vf == 1) {
        row[c] = planes[c] + static_cast<std::size_t>(y) * p.planeW;
      } else {
        UpsampleRow(planes[c], p.planeW, p.dw, p.dh, p.hf, p.vf, fancy, y, rows[c].data());
        row[c] = rows[c].data();
      }
    }
    // pixels addresses picture row 0, not row y0.
    auto* out = reinterpret_cast<std::uint32_t*>(pixels + y * stride);
    if (components == 1) {
      GreyToBgrx(row[0], outW, out);
    } else {
      YccToBgrx(row[0], row[1], row[2], outW, out);
    }
  }
}

}  // namespace decode
