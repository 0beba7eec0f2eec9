// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/Transform.h"

#include <algorithm>
#include <cstring>

namespace decode {

// Builds the tables once per quantisation table, so that Run only picks a path: flat fill from the
// DC, or a kernel reading those tables.
ScaledIdct::ScaledIdct(const std::array<std::uint16_t, 64>& quant, const DecodeKernels& kernels)
    : m_Kernels(&kernels) {
  for (int i = 0; i < 64; ++i) m_Tables.qf[i] = static_cast<float>(quant[i]);
  m_Tables.q0 = quant[0];
  const float* b2 = IdctBasis(2);
  for (int v = 0; v < 8; ++v) {
    for (int u = 0; u < 8; ++u) {
      m_Tables.q2[8 * v + u] = m_Tables.qf[8 * v + u] * b2[v * 2] * b2[u * 2];
    }
  }
  // Even frequencies above 0 average to zero over each half of the block, so their 2x2 weights are
  // set to exactly 0.
  auto used = [](int k) { return k == 0 || (k & 1) != 0; };
  for (int i = 0; i < 64; ++i) {
    const int v = i >> 3;
    const int u = i & 7;
    m_Tables.w2[i] = used(u) && used(v) ? m_Tables.q2[i] : 0.0f;
    // Index 11 (v = 1, u = 3) gives 3; index 8 (v = 1, u = 0) gives 2.
    m_Tables.quad2[i] = static_cast<std::uint8_t>((v != 0 ? 2 : 0) + (u != 0 ? 1 : 0));
  }
}

bool ScaledIdct::Run(int size, const std::int16_t* coef, bool dcOnly, std::uint8_t* out,
                     std::ptrdiff_t stride, std::uint32_t rowBits) const {
  if (dcOnly || size == 1) {
    // The DC gain is 1/8, rounded by the 4: 10 * 16 gives 164 >> 3 = 20, sample 148.
    const int dc = (coef[0] * m_Tables.q0 + 4) >> 3;
    const auto s = static_cast<std::uint8_t>(std::clamp(dc + 128, 0, 255));
    for (int i = 0; i < size; ++i) std::memset(out + i * stride, s, static_cast<std::size_t>(size));
    // Tested before clamping; the samples are written even when this is false.
    return dc >= -kMaxOvershoot && dc <= kMaxOvershoot;
  }
  switch (size) {
    case 2:
      return m_Kernels->idct2(m_Tables, coef, out, stride, rowBits);
    case 4:
      return m_Kernels->idct4(m_Tables, coef, out, stride, rowBits);
    default:
      return m_Kernels->idct8(m_Tables, coef, out, stride, rowBits);
  }
}

}  // namespace decode
