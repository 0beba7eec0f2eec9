// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder's inner loops that exist in more than one form -- the inverse
// transforms, the chroma upsampling, the colour conversion and the loops of
// the progressive refinement scans -- gathered in one table of function
// pointers. Each form of a kernel gives the same bytes as its plain form (the
// same operations in the same order, only more of them at once); the plain
// forms are ordinary C++ that any processor runs.
//
// Kernels() is the table the decoders use, chosen once per process: the best
// forms this processor runs, or the plain ones when the environment variable
// ORVEX_DECODE_KERNELS is "plain". Adding a kernel: see docs/decode.md.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace decode {

// What ScaledIdct prepares from a quantisation table for the transforms.
struct IdctTables {
  std::array<float, 64> qf{};  // the quantiser of each coefficient (natural order)
  // For 2x2: quantiser times both first-sample basis values.
  std::array<float, 64> q2{};
  // The same with 0 for the coefficients a 2x2 transform does not use, and
  // which of the four partial sums each one adds to.
  std::array<float, 64> w2{};
  std::array<std::uint8_t, 64> quad2{};
  int q0 = 0;  // the DC's quantiser
};

// An inverse transform of one block of 64 coefficients in natural order into
// size x size samples (see ScaledIdct::Run for rowBits and the result).
using IdctKernel = bool (*)(const IdctTables& t, const std::int16_t* coef, std::uint8_t* out,
                            std::ptrdiff_t stride, std::uint32_t rowBits);
// The 2x2 transform of a block given as its DC and n packed AC coefficients
// (see ScaledIdct::Run2Sparse).
using IdctSparseKernel = bool (*)(const IdctTables& t, int dc, const void* words, int n,
                                  std::uint8_t* out, std::ptrdiff_t stride);
// One output row of a component upsampled 2x2 with the triangle filter: p
// the nearer plane row, q the farther one, dw samples each (dw >= 2); row
// receives 2 * dw samples.
using FancyRowKernel = void (*)(const std::uint8_t* p, const std::uint8_t* q, int dw,
                                std::uint8_t* row);
// w pixels from a row of each of Y, Cb and Cr into 0xFFRRGGBB words.
using YccKernel = void (*)(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                           int w, std::uint32_t* out);
// Bit k set for each nonzero coefficient coef[k] of a block.
using NonzeroKernel = std::uint64_t (*)(const std::int16_t* coef);

// Which compiled copy of the progressive decoder's scan loops runs (they are
// templates inlined into one another, so a copy is chosen, not a function):
// plain C++, with SSE2 for the nonzero sets of the refinement scans, or that
// and the bit count and bit deposit instructions for finding the n-th zero.
enum class ScanLoops { kPlain, kSse2, kBitDeposit };

struct DecodeKernels {
  const char* name = "plain";
  IdctKernel idct2 = nullptr;
  IdctSparseKernel idct2Sparse = nullptr;
  IdctKernel idct4 = nullptr;
  IdctKernel idct8 = nullptr;
  FancyRowKernel fancyRowH2V2 = nullptr;
  YccKernel yccToBgrx = nullptr;
  NonzeroKernel nonzeroMask = nullptr;
  ScanLoops scanLoops = ScanLoops::kPlain;
};

// Bit k set for each nonzero coefficient coef[k]: the plain form and the
// SSE2 one, inline here because the scan loops call them for every block.
inline __attribute__((always_inline)) std::uint64_t NonzeroMaskPlain(const std::int16_t* coef) {
  std::uint64_t mask = 0;
  for (int k = 0; k < 64; ++k) mask |= static_cast<std::uint64_t>(coef[k] != 0) << k;
  return mask;
}
#if defined(__SSE2__)
inline __attribute__((always_inline)) std::uint64_t NonzeroMaskSse2(const std::int16_t* coef) {
  std::uint64_t zero = 0;
  const __m128i none = _mm_setzero_si128();
  for (int q = 0; q < 4; ++q) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coef + 16 * q));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coef + 16 * q + 8));
    const __m128i z = _mm_packs_epi16(_mm_cmpeq_epi16(a, none), _mm_cmpeq_epi16(b, none));
    zero |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(z)))
            << (16 * q);
  }
  return ~zero;
}
#endif

// basis[u * size + i]: the mean over output sample i's box of the DCT basis
// function u (size 1, 2, 4 or 8 samples a side).
const float* IdctBasis(int size);

// The table the decoders use (see above).
const DecodeKernels& Kernels();
// The plain forms of every kernel.
const DecodeKernels& PlainKernels();
// Every table this processor runs, the plain one first and Kernels()'s
// choice without the environment's last: the kernel test compares each with
// the plain one.
std::vector<const DecodeKernels*> RunnableKernels();

}  // namespace decode
