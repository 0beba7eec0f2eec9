/*
 * Turns blocks of quantised DCT coefficients into 8-bit samples at 1, 2, 4 or 8 a side, and
 * finished planes into 32-bit colour rows. ScaledIdct::Run picks a transform by size and
 * instruction set. The transforms write their samples first and then return false if one overshot
 * too far, so a caller must discard the block on false. Once the planes are filled, ColourBand
 * takes a range of output rows, enlarges subsampled components with UpsampleRow and hands the rows
 * to the colour conversion. Shared tables are built once and only read afterwards, and scratch
 * memory belongs to the thread or the caller.
 */
#include "decode/Reconstruct.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// This only says that the AVX code can be compiled here. Whether it runs is decided by CpuHasAvx
// on the machine itself.
#define ORVEX_HAVE_AVX_PATH 1
#endif

namespace decode {
namespace {

// basis[S][u * S + i]: the mean over output sample i's box of the DCT basis
// function u, with the transform's normalisation.
struct Bases {
  // Indexed by the output size itself, so only entries 1, 2, 4 and 8 are filled and the rest stay
  // zero.
  std::array<std::array<float, 64>, 9> b{};
  Bases() {
    const double pi = std::acos(-1.0);
    for (int s : {1, 2, 4, 8}) {
      const int box = 8 / s;
      for (int u = 0; u < 8; ++u) {
        const double cu = u == 0 ? std::sqrt(0.5) : 1.0;
        for (int i = 0; i < s; ++i) {
          double sum = 0;
          for (int x = i * box; x < (i + 1) * box; ++x) sum += std::cos((2 * x + 1) * u * pi / 16);
          // At S = 1 and u = 0 this is sqrt(0.5) / 2, about 0.35355. Applied both down and across
          // it gives 1/8, the same scale as the integer DC path's shift by 3.
          b[s][u * s + i] = static_cast<float>(cu / 2 * sum / box);
        }
      }
    }
  }
};

// Built on first use. The language makes this initialisation safe when several threads arrive
// together.
const Bases& TheBases() {
  static const Bases bases;
  return bases;
}

#if defined(__SSE2__)
// Four basis values of function u for output samples 4j.. (zero-padded when
// S is 2).
template <int S>
inline __m128 Basis4(const float* basis, int u, int j) {
  if constexpr (S == 2) {
    // Loading four floats here would pull in the next function's two values, so the upper lanes
    // are set to zero.
    return _mm_setr_ps(basis[u * 2], basis[u * 2 + 1], 0.0f, 0.0f);
  } else {
    return _mm_loadu_ps(basis + u * S + 4 * j);
  }
}
#endif

// Whether a row of coefficients (c, row v of a block) holds anything, whether
// anything beyond its first four, and whether an AC coefficient: from the
// caller's row bits (see ScaledIdct::Run) or read from the row itself.
struct RowFacts {
  bool any;
  bool high;
  bool ac;
};

// Caller bits cannot tell the DC from an AC coefficient, so ac is then reported as true. A block
// with nothing but a DC therefore reaches the exact integer mean only if the caller also passes
// dcOnly to Run, or passes kProbeRows.
inline RowFacts RowOf(const std::int16_t* c, int v, std::uint32_t rowBits) {
  if (rowBits != ScaledIdct::kProbeRows) {
    return {((rowBits >> v) & 1) != 0, ((rowBits >> (8 + v)) & 1) != 0, true};
  }
  // Two 64-bit loads cover the row, four coefficients each. With little-endian storage the low 16
  // bits of a are c[0], so a >> 16 tests c[1] to c[3]. In row 0 that leaves out the DC, while in a
  // later row c[0] is itself an AC coefficient.
  std::uint64_t a;
  std::uint64_t b;
  std::memcpy(&a, c, 8);
  std::memcpy(&b, c + 4, 8);
  return {(a | b) != 0, b != 0, v != 0 || (a >> 16) != 0 || b != 0};
}

inline std::uint8_t Clamp(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

inline std::uint8_t ToSample(float v) {
  // Rounds half up, as libjpeg's descaling does, then limits to 0..255.
  const float t = std::clamp(v + 128.5f, 0.0f, 255.5f);
  // The value is not negative here, so cutting the fraction rounds down: -3.5 becomes 125.0 and
  // gives 125. The upper limit of 255.5 cuts to 255.
  return static_cast<std::uint8_t>(static_cast<int>(t));
}

// The four samples of a 2x2 transform into out (stride bytes a row); false
// when one is far out of range.
bool StoreQuad(const float (&s)[4], std::uint8_t* out, std::ptrdiff_t stride) {
  // The order of s is top left, top right, bottom left, bottom right.
  out[0] = ToSample(s[0]);
  out[1] = ToSample(s[1]);
  out[stride] = ToSample(s[2]);
  out[stride + 1] = ToSample(s[3]);
  for (const float v : s) {
    // Written as a negated comparison so that a NaN, which compares false with everything, is
    // refused too.
    if (!(std::fabs(v) <= static_cast<float>(ScaledIdct::kMaxOvershoot))) return false;
  }
  return true;
}

// Chroma contributions in 16-bit fixed point. For Cr = 255, x is 127 and crR is (91881 * 127 +
// 32768) >> 16 = 178. The red and blue entries are already shifted down. The two green ones keep
// their fraction so that their sum is rounded once, which is why only cbG carries the half.
struct ColourTables {
  std::array<int, 256> crR{}, cbB{}, crG{}, cbG{};
  ColourTables() {
    constexpr int kBits = 16;
    constexpr double kOne = 1 << kBits;
    constexpr int kHalf = 1 << (kBits - 1);
    // Only positive factors are fixed, so adding a half and cutting rounds them.
    // NOLINTNEXTLINE(bugprone-incorrect-roundings)
    auto fix = [&](double x) { return static_cast<int>(x * kOne + 0.5); };
    for (int i = 0; i < 256; ++i) {
      const int x = i - 128;
      crR[i] = (fix(1.40200) * x + kHalf) >> kBits;
      cbB[i] = (fix(1.77200) * x + kHalf) >> kBits;
      crG[i] = -fix(0.71414) * x;
      cbG[i] = -fix(0.34414) * x + kHalf;
    }
  }
};

const ColourTables& TheColourTables() {
  static const ColourTables tables;
  return tables;
}

}  // namespace

// Fetching the bases here builds them before the first block is transformed. The quantiser is
// folded into float factors, so dequantising and weighting at 2x2 cost one multiplication per
// coefficient.
ScaledIdct::ScaledIdct(const std::array<std::uint16_t, 64>& quant) {
  TheBases();
  for (int i = 0; i < 64; ++i) m_Qf[i] = static_cast<float>(quant[i]);
  m_Q0 = quant[0];
  const float* b2 = TheBases().b[2].data();
  for (int v = 0; v < 8; ++v) {
    // Uses the basis values of the top and left halves only. The other halves differ by sign
    // alone, which the sums and differences in Run2 supply.
    for (int u = 0; u < 8; ++u) m_Q2[8 * v + u] = m_Qf[8 * v + u] * b2[v * 2] * b2[u * 2];
  }
  // Even functions above 0 cancel over half a block, but the summed cosines may leave a tiny
  // residue. Setting their weight to exactly zero removes it and lets Run2Sparse add every word
  // without a branch.
  auto used = [](int k) { return k == 0 || (k & 1) != 0; };
  for (int i = 0; i < 64; ++i) {
    const int v = i >> 3;
    const int u = i & 7;
    m_W2[i] = used(u) && used(v) ? m_Q2[i] : 0.0f;
    // Bit 1 is set for a vertical AC part, bit 0 for a horizontal one, matching p[v != 0][u != 0]
    // in Run2. Index 11 is v = 1, u = 3 and goes to sum 3; index 8 is v = 1, u = 0 and goes to sum
    // 2.
    m_Quad2[i] = static_cast<std::uint8_t>((v != 0 ? 2 : 0) + (u != 0 ? 1 : 0));
  }
}

// At 2x2 the basis functions of even index above 0 average to nothing over
// each half of the block, and an odd one has opposite signs on the two halves:
// the four samples are sums and differences of four partial sums.
bool ScaledIdct::Run2(const std::int16_t* coef, std::uint8_t* out, std::ptrdiff_t stride) const {
  static constexpr int kUsed[5] = {0, 1, 3, 5, 7};
  float p[2][2] = {{0, 0}, {0, 0}};
  for (const int v : kUsed) {
    for (const int u : kUsed) {
      p[v != 0][u != 0] += static_cast<float>(coef[8 * v + u]) * m_Q2[8 * v + u];
    }
  }
  // Moving right flips the sums with odd u, moving down those with odd v, and p[1][1] flips twice
  // at the bottom right. Partial sums 20, 4, 2 and 1 give 27 and 17 above 21 and 15.
  const float s[4] = {p[0][0] + p[0][1] + p[1][0] + p[1][1], p[0][0] - p[0][1] + p[1][0] - p[1][1],
                      p[0][0] + p[0][1] - p[1][0] - p[1][1], p[0][0] - p[0][1] - p[1][0] + p[1][1]};
  return StoreQuad(s, out, stride);
}

// The same 2x2 transform from a list, without a 64-entry block to clear and scan. The DC comes
// separately, and n counts the words that follow it.
bool ScaledIdct::Run2Sparse(int dc, const void* words, int n, std::uint8_t* out,
                            std::ptrdiff_t stride) const {
  float p[4] = {static_cast<float>(dc) * m_Q2[0], 0, 0, 0};
  const auto* bytes = static_cast<const unsigned char*>(words);
  for (int i = 0; i < n; ++i) {
    std::int32_t word;
    // Copied out bytewise, so words needs neither a particular type nor alignment.
    std::memcpy(&word, bytes + 4 * i, sizeof word);
    // The low six bits hold the natural-order index, the rest the signed value. Value -3 at index
    // 9 is stored as -3 * 64 + 9 = -183; masking gives 9 back and the arithmetic shift gives -3.
    const int index = word & 63;
    p[m_Quad2[index]] += static_cast<float>(word >> 6) * m_W2[index];
  }
  const float s[4] = {p[0] + p[1] + p[2] + p[3], p[0] - p[1] + p[2] - p[3],
                      p[0] + p[1] - p[2] - p[3], p[0] - p[1] - p[2] + p[3]};
  if (n == 0) {
    // A flat block: the exact integer mean, as Run gives it.
    const int mean = (dc * m_Q0 + 4) >> 3;
    const std::uint8_t v = Clamp(mean + 128);
    out[0] = out[1] = out[stride] = out[stride + 1] = v;
    return mean >= -kMaxOvershoot && mean <= kMaxOvershoot;
  }
  return StoreQuad(s, out, stride);
}

// A separable transform in two passes. The first turns each nonempty coefficient row into S
// horizontal samples and packs the results at the front of rows, with rowIndex remembering where
// they came from. The second weights those rows by the vertical basis for each output row. Sparse
// blocks thus cost little in both passes.
template <int S>
bool ScaledIdct::RunSized(const std::int16_t* coef, std::uint8_t* out, std::ptrdiff_t stride,
                          std::uint32_t rowBits) const {
  const float* basis = TheBases().b[S].data();
#if defined(__SSE2__)
  // Four output samples per vector; S = 2 uses half of one.
  constexpr int kVectors = S == 8 ? 2 : 1;
  __m128 rows[8][kVectors];
  int rowIndex[8];
  int n = 0;
  bool acSeen = false;
  for (int v = 0; v < 8; ++v) {
    const std::int16_t* c = coef + 8 * v;
    const RowFacts row = RowOf(c, v, rowBits);
    // An all-zero row would add nothing in either pass.
    if (!row.any) continue;
    if (row.ac) acSeen = true;
    __m128 r[kVectors];
    for (int j = 0; j < kVectors; ++j) r[j] = _mm_setzero_ps();
    // With the last four coefficients known to be zero, half the multiplications can be left out.
    const int uEnd = row.high ? 8 : 4;
    for (int u = 0; u < uEnd; ++u) {
      const __m128 k = _mm_set1_ps(static_cast<float>(c[u]) * m_Qf[8 * v + u]);
      for (int j = 0; j < kVectors; ++j) {
        r[j] = _mm_add_ps(r[j], _mm_mul_ps(k, Basis4<S>(basis, u, j)));
      }
    }
    for (int j = 0; j < kVectors; ++j) rows[n][j] = r[j];
    rowIndex[n++] = v;
  }
  // Also taken when every row is empty; coef[0] is then 0 and the block becomes 128 throughout.
  if (!acSeen) {
    // A flat block: the exact integer mean, as every libjpeg transform gives.
    const int dc = (coef[0] * m_Q0 + 4) >> 3;
    const std::uint8_t s = Clamp(dc + 128);
    for (int i = 0; i < S; ++i) std::memset(out + i * stride, s, S);
    return dc >= -kMaxOvershoot && dc <= kMaxOvershoot;
  }
  // One constant carries both the level shift of 128 and the half needed for rounding, so no
  // separate step is needed at the end.
  const __m128 bias = _mm_set1_ps(128.5f);
  const __m128 lo = _mm_setzero_ps();
  const __m128 hi = _mm_set1_ps(255.5f);
  // The extremes are tracked per lane before clamping, since the clamped samples no longer show
  // how far a value overshot. Starting at the bias stands for a sample of zero, which is within
  // the limits.
  __m128 least = bias;
  __m128 most = bias;
  for (int i = 0; i < S; ++i) {
    __m128 acc[kVectors];
    for (int j = 0; j < kVectors; ++j) acc[j] = bias;
    for (int m = 0; m < n; ++m) {
      const __m128 w = _mm_set1_ps(basis[rowIndex[m] * S + i]);
      for (int j = 0; j < kVectors; ++j) acc[j] = _mm_add_ps(acc[j], _mm_mul_ps(w, rows[m][j]));
    }
    least = _mm_min_ps(least, acc[0]);
    most = _mm_max_ps(most, acc[0]);
    if constexpr (kVectors == 2) {
      least = _mm_min_ps(least, acc[1]);
      most = _mm_max_ps(most, acc[1]);
    }
    // Clamped to 0..255.5 first, so truncation rounds half up.
    __m128i q0 = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(acc[0], lo), hi));
    __m128i q1 = kVectors == 2 ? _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(acc[kVectors - 1], lo), hi))
                               : _mm_setzero_si128();
    // The values already lie in 0 to 255, so the saturating packs only narrow them.
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(q0, q1), _mm_setzero_si128());
    std::uint8_t* o = out + i * stride;
    if constexpr (S == 8) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(o), bytes);
    } else if constexpr (S == 4) {
      const int word = _mm_cvtsi128_si32(bytes);
      std::memcpy(o, &word, 4);
    } else {
      const int word = _mm_cvtsi128_si32(bytes);
      std::memcpy(o, &word, 2);
    }
  }
  // For S = 2 the upper lanes hold zeros plus the bias: in range.
  const __m128 limit = _mm_set1_ps(static_cast<float>(kMaxOvershoot));
  // For a sample v before the level shift, the two differences amount to v + limit and limit - v.
  // Both are non-negative exactly when v lies within the limit on either side.
  const __m128 low = _mm_sub_ps(_mm_sub_ps(least, bias), _mm_sub_ps(lo, limit));
  const __m128 high = _mm_sub_ps(limit, _mm_sub_ps(most, bias));
  // Both non-negative in every lane (a NaN fails too).
  return _mm_movemask_ps(_mm_cmpge_ps(_mm_min_ps(low, high), lo)) == 0xF;
#else
  // The same two passes without vectors. The bias is added last, in ToSample, instead of first, so
  // the float sums may differ from the vector code in their last bits.
  float rows[8][S];
  int rowIndex[8];
  int n = 0;
  bool acSeen = false;
  for (int v = 0; v < 8; ++v) {
    const std::int16_t* c = coef + 8 * v;
    const RowFacts row = RowOf(c, v, rowBits);
    if (!row.any) continue;
    if (row.ac) acSeen = true;
    float* r = rows[n];
    for (int j = 0; j < S; ++j) r[j] = 0;
    for (int u = 0; u < 8; ++u) {
      const float k = static_cast<float>(c[u]) * m_Qf[8 * v + u];
      for (int j = 0; j < S; ++j) r[j] += k * basis[u * S + j];
    }
    rowIndex[n++] = v;
  }
  if (!acSeen) {
    const int dc = (coef[0] * m_Q0 + 4) >> 3;
    const std::uint8_t s = Clamp(dc + 128);
    for (int i = 0; i < S; ++i) std::memset(out + i * stride, s, S);
    return dc >= -kMaxOvershoot && dc <= kMaxOvershoot;
  }
  // A sample out of range does not stop the loop; the block is still written in full.
  bool inRange = true;
  for (int i = 0; i < S; ++i) {
    float acc[S];
    for (int j = 0; j < S; ++j) acc[j] = 0;
    for (int m = 0; m < n; ++m) {
      const float w = basis[rowIndex[m] * S + i];
      for (int j = 0; j < S; ++j) acc[j] += w * rows[m][j];
    }
    std::uint8_t* o = out + i * stride;
    for (int j = 0; j < S; ++j) {
      o[j] = ToSample(acc[j]);
      if (!(std::fabs(acc[j]) <= static_cast<float>(kMaxOvershoot))) inRange = false;
    }
  }
  return inRange;
#endif
}

#if defined(ORVEX_HAVE_AVX_PATH)
namespace {

// Asked once and remembered, because Run needs the answer for each full-size block. Executing the
// AVX function on a processor without it would be an illegal instruction.
bool CpuHasAvx() {
  static const bool has = __builtin_cpu_supports("avx");
  return has;
}

}  // namespace

// RunSized<8> with eight samples a vector: the same products and sums in the
// same order in every lane, so the same samples to the bit.
__attribute__((target("avx"))) bool ScaledIdct::RunSized8Avx(const std::int16_t* coef,
                                                             std::uint8_t* out,
                                                             std::ptrdiff_t stride,
                                                             std::uint32_t rowBits) const {
  const float* basis = TheBases().b[8].data();
  __m256 rows[8];
  int rowIndex[8];
  int n = 0;
  bool acSeen = false;
  for (int v = 0; v < 8; ++v) {
    const std::int16_t* c = coef + 8 * v;
    const RowFacts row = RowOf(c, v, rowBits);
    if (!row.any) continue;
    if (row.ac) acSeen = true;
    __m256 r = _mm256_setzero_ps();
    const int uEnd = row.high ? 8 : 4;
    for (int u = 0; u < uEnd; ++u) {
      const __m256 k = _mm256_set1_ps(static_cast<float>(c[u]) * m_Qf[8 * v + u]);
      // Multiplication and addition must stay separate. A fused instruction rounds once instead of
      // twice and would break the bit-for-bit match with RunSized<8>.
      r = _mm256_add_ps(r, _mm256_mul_ps(k, _mm256_loadu_ps(basis + u * 8)));
    }
    rows[n] = r;
    rowIndex[n++] = v;
  }
  if (!acSeen) {
    const int dc = (coef[0] * m_Q0 + 4) >> 3;
    const std::uint8_t s = Clamp(dc + 128);
    for (int i = 0; i < 8; ++i) std::memset(out + i * stride, s, 8);
    return dc >= -kMaxOvershoot && dc <= kMaxOvershoot;
  }
  const __m256 bias = _mm256_set1_ps(128.5f);
  const __m256 lo = _mm256_setzero_ps();
  const __m256 hi = _mm256_set1_ps(255.5f);
  __m256 least = bias;
  __m256 most = bias;
  for (int i = 0; i < 8; ++i) {
    __m256 acc = bias;
    for (int m = 0; m < n; ++m) {
      acc = _mm256_add_ps(acc, _mm256_mul_ps(_mm256_set1_ps(basis[rowIndex[m] * 8 + i]), rows[m]));
    }
    least = _mm256_min_ps(least, acc);
    most = _mm256_max_ps(most, acc);
    const __m256i q = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(acc, lo), hi));
    // AVX alone has no 256-bit integer packs, so the eight integers are split into two halves and
    // narrowed with the 128-bit ones.
    const __m128i words =
        _mm_packs_epi32(_mm256_castsi256_si128(q), _mm256_extractf128_si256(q, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i * stride),
                     _mm_packus_epi16(words, _mm_setzero_si128()));
  }
  const __m256 limit = _mm256_set1_ps(static_cast<float>(kMaxOvershoot));
  const __m256 low = _mm256_sub_ps(_mm256_sub_ps(least, bias), _mm256_sub_ps(lo, limit));
  const __m256 high = _mm256_sub_ps(limit, _mm256_sub_ps(most, bias));
  // Both non-negative in every lane (a NaN fails too).
  return _mm256_movemask_ps(_mm256_cmp_ps(_mm256_min_ps(low, high), lo, _CMP_GE_OQ)) == 0xFF;
}
#endif

// size must be 1, 2, 4 or 8, as the default case treats any other value as 8. out needs size rows
// of size bytes. dcOnly is a promise that the AC coefficients are zero: they are not looked at
// then.
bool ScaledIdct::Run(int size, const std::int16_t* coef, bool dcOnly, std::uint8_t* out,
                     std::ptrdiff_t stride, std::uint32_t rowBits) const {
  if (dcOnly || size == 1) {
    // At size 1 the AC coefficients average to nothing over the block, so the DC is enough. Adding
    // 4 before the shift rounds half up: DC -5 with quantiser 3 gives (-15 + 4) >> 3 = -2, hence
    // sample 126.
    const int dc = (coef[0] * m_Q0 + 4) >> 3;
    const std::uint8_t s = Clamp(dc + 128);
    for (int i = 0; i < size; ++i) std::memset(out + i * stride, s, static_cast<std::size_t>(size));
    return dc >= -kMaxOvershoot && dc <= kMaxOvershoot;
  }
  switch (size) {
    case 2:
      // rowBits is not passed on, because Run2 reads its 25 coefficients in any case.
      return Run2(coef, out, stride);
    case 4:
      return RunSized<4>(coef, out, stride, rowBits);
    default:
#if defined(ORVEX_HAVE_AVX_PATH)
      if (CpuHasAvx()) return RunSized8Avx(coef, out, stride, rowBits);
#endif
      return RunSized<8>(coef, out, stride, rowBits);
  }
}

// Produces output row y from a plane of dw by dh samples: dw bytes when hf is 1, otherwise 2 * dw,
// so row must have room for that many. The filters follow libjpeg's upsampling, including its
// alternating rounding.
void UpsampleRow(const std::uint8_t* plane, std::ptrdiff_t stride, int dw, int dh, int hf, int vf,
                 bool fancy, int y, std::uint8_t* row) {
  // Two output rows share one plane row, and rows past the end repeat the last one.
  const int near = std::min(vf == 2 ? y / 2 : y, dh - 1);
  const std::uint8_t* p = plane + near * stride;
  if (vf == 2 && fancy && (hf == 1 || dw > 2)) {
    const bool upper = (y & 1) == 0;
    // The second row is the neighbour on the side where the output row lies: y = 4 blends plane
    // rows 2 and 1, y = 5 rows 2 and 3. At the top and bottom the clamp makes a row its own
    // neighbour, which leaves its samples unchanged.
    const int farRow = std::clamp(upper ? near - 1 : near + 1, 0, dh - 1);
    const std::uint8_t* q = plane + farRow * stride;
    if (hf == 1) {
      // Alternating the bias keeps ties from all rounding the same way. For p = 10 and q = 12 the
      // sum is 42, which gives 10 in an upper row and 11 in a lower one.
      const int bias = upper ? 1 : 2;
      for (int x = 0; x < dw; ++x)
        row[x] = static_cast<std::uint8_t>((3 * p[x] + q[x] + bias) >> 2);
      return;
    }
    // Triangle filter both ways: weights 9, 3, 3, 1 over 16.
#if defined(__SSE2__)
    if (dw >= 10) {
      // Kept per thread and only ever grown, so bands running in parallel do not share it and rows
      // do not allocate each time.
      thread_local std::vector<std::int16_t> sums;
      if (sums.size() < static_cast<std::size_t>(dw)) sums.resize(static_cast<std::size_t>(dw));
      std::int16_t* cs = sums.data();
      // The vertical step comes first, 3 to 1. Sums reach at most 1020 and the later weighting at
      // most 4088 with its bias, well inside 16 bits.
      for (int x = 0; x < dw; ++x) cs[x] = static_cast<std::int16_t>(3 * p[x] + q[x]);
      row[0] = static_cast<std::uint8_t>((cs[0] * 4 + 8) >> 4);
      row[1] = static_cast<std::uint8_t>((cs[0] * 3 + cs[1] + 7) >> 4);
      const __m128i three = _mm_set1_epi16(3);
      const __m128i eight = _mm_set1_epi16(8);
      const __m128i seven = _mm_set1_epi16(7);
      int x = 1;
      // The right-hand neighbours are read up to cs[x + 8], so the bound keeps that load inside
      // the dw sums. The first and last samples have a neighbour on one side only and are written
      // outside the loop.
      for (; x + 8 <= dw - 1; x += 8) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cs + x));
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cs + x - 1));
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cs + x + 1));
        const __m128i c3 = _mm_mullo_epi16(c, three);
        const __m128i even = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(c3, l), eight), 4);
        const __m128i odd = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(c3, r), seven), 4);
        const __m128i e8 = _mm_packus_epi16(even, even);
        const __m128i o8 = _mm_packus_epi16(odd, odd);
        // Interleaves left and right halves, so eight plane samples become sixteen output bytes.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 2 * x), _mm_unpacklo_epi8(e8, o8));
      }
      for (; x < dw - 1; ++x) {
        row[2 * x] = static_cast<std::uint8_t>((cs[x] * 3 + cs[x - 1] + 8) >> 4);
        row[2 * x + 1] = static_cast<std::uint8_t>((cs[x] * 3 + cs[x + 1] + 7) >> 4);
      }
      row[2 * dw - 2] = static_cast<std::uint8_t>((cs[dw - 1] * 3 + cs[dw - 2] + 8) >> 4);
      row[2 * dw - 1] = static_cast<std::uint8_t>((cs[dw - 1] * 4 + 7) >> 4);
      return;
    }
#endif
    // The same filter with a sliding window of three column sums instead of a buffer. At the ends
    // the missing neighbour is replaced by the column itself, hence the factor 4.
    int last = 3 * p[0] + q[0];
    int cur = last;
    for (int x = 0; x < dw; ++x) {
      const int next = x + 1 < dw ? 3 * p[x + 1] + q[x + 1] : cur;
      if (x == 0) {
        row[0] = static_cast<std::uint8_t>((cur * 4 + 8) >> 4);
      } else {
        row[2 * x] = static_cast<std::uint8_t>((cur * 3 + last + 8) >> 4);
      }
      if (x + 1 < dw) {
        row[2 * x + 1] = static_cast<std::uint8_t>((cur * 3 + next + 7) >> 4);
      } else {
        row[2 * x + 1] = static_cast<std::uint8_t>((cur * 4 + 7) >> 4);
      }
      last = cur;
      cur = next;
    }
    return;
  }
  // Without horizontal enlargement the nearest row is copied as it is. This also serves vf = 2
  // when fancy is off.
  if (hf == 1) {
    std::memcpy(row, p, static_cast<std::size_t>(dw));
    return;
  }
  // Horizontal filter only, 3 to 1, with the end samples copied. Neighbours 10 and 20 give (30 +
  // 20 + 2) >> 2 = 13 and (60 + 10 + 1) >> 2 = 17 between them. Planes of one or two samples
  // across are doubled plainly below.
  if (fancy && dw > 2) {
    row[0] = p[0];
    row[1] = static_cast<std::uint8_t>((p[0] * 3 + p[1] + 2) >> 2);
    for (int x = 1; x < dw - 1; ++x) {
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
  const ColourTables& t = TheColourTables();
  int x = 0;
#if defined(__SSE2__)
  // The same fixed-point products as the tables, eight pixels at a time: each
  // constant above 1 is split into a whole part (added as is) and a 16-bit
  // fraction, so pmaddwd computes the products and their rounding exactly.
  //   R = Y + Cr' + (26345 Cr' + 32768) >> 16         (1.40200 = 1 + 0.40200)
  //   G = Y - Cr' + (-22554 Cb' + 18734 Cr' + 32768) >> 16
  //   B = Y + 2 Cb' + (-14942 Cb' + 32768) >> 16     (1.77200 = 2 - 0.22800)
  const __m128i zero = _mm_setzero_si128();
  const __m128i centre = _mm_set1_epi16(128);
  const __m128i two = _mm_set1_epi16(2);
  // Chroma is paired with the constant 2, so the upper factor contributes 16384 * 2 = 32768, the
  // rounding half. That is why red and blue pass zero as add, while green needs both slots for Cb
  // and Cr and passes half. For Cr = 255 the fraction is 51, and 127 + 51 = 178 equals the table's
  // entry.
  const __m128i kR = _mm_set1_epi32((16384 << 16) | 26345);
  const __m128i kB = _mm_set1_epi32((16384 << 16) | static_cast<std::uint16_t>(-14942));
  const __m128i kG = _mm_set1_epi32((18734 << 16) | static_cast<std::uint16_t>(-22554));
  const __m128i half = _mm_set1_epi32(32768);
  const __m128i alpha = _mm_set1_epi8(static_cast<char>(0xFF));
  for (; x + 8 <= w; x += 8) {
    const __m128i yy =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y + x)), zero);
    const __m128i b = _mm_sub_epi16(
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + x)), zero), centre);
    const __m128i r = _mm_sub_epi16(
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr + x)), zero), centre);
    auto fraction = [](__m128i lo, __m128i hi, __m128i k, __m128i add) {
      const __m128i a = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(lo, k), add), 16);
      const __m128i c = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(hi, k), add), 16);
      return _mm_packs_epi32(a, c);
    };
    const __m128i rf = fraction(_mm_unpacklo_epi16(r, two), _mm_unpackhi_epi16(r, two), kR, zero);
    const __m128i bf = fraction(_mm_unpacklo_epi16(b, two), _mm_unpackhi_epi16(b, two), kB, zero);
    const __m128i gf = fraction(_mm_unpacklo_epi16(b, r), _mm_unpackhi_epi16(b, r), kG, half);
    const __m128i r16 = _mm_add_epi16(_mm_add_epi16(yy, r), rf);
    const __m128i g16 = _mm_add_epi16(_mm_sub_epi16(yy, r), gf);
    const __m128i b16 = _mm_add_epi16(_mm_add_epi16(yy, _mm_add_epi16(b, b)), bf);
    // Saturating to unsigned bytes does what Clamp does in the loop for the remaining pixels.
    const __m128i r8 = _mm_packus_epi16(r16, zero);
    const __m128i g8 = _mm_packus_epi16(g16, zero);
    const __m128i b8 = _mm_packus_epi16(b16, zero);
    // Pairs B with G and R with alpha, then joins the pairs, which puts the bytes in memory as B,
    // G, R, 0xFF.
    const __m128i bg = _mm_unpacklo_epi8(b8, g8);
    const __m128i ra = _mm_unpacklo_epi8(r8, alpha);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi16(bg, ra));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), _mm_unpackhi_epi16(bg, ra));
  }
#endif
  // Takes the last pixels when w is not a multiple of 8, or the whole row without SSE2, with
  // identical results.
  for (; x < w; ++x) {
    const int yy = y[x];
    const int r = Clamp(yy + t.crR[cr[x]]);
    const int g = Clamp(yy + ((t.cbG[cb[x]] + t.crG[cr[x]]) >> 16));
    const int b = Clamp(yy + t.cbB[cb[x]]);
    out[x] = 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) |
             (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
  }
}

void GreyToBgrx(const std::uint8_t* y, int w, std::uint32_t* out) {
  // The multiplication copies the byte into three places: 0x80 becomes 0x808080. No carry can
  // occur, as each product fits its byte.
  for (int x = 0; x < w; ++x) out[x] = 0xFF000000u | (0x010101u * y[x]);
}

// Converts output rows y0 up to but not including y1. rows must point to one vector per component
// and must not be shared by calls running at the same time. Any component count other than 1 is
// treated as YCbCr with three planes.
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
        // A component at full resolution is read in place. Unlike UpsampleRow this does not limit
        // y to the plane's height, so the plane must hold every row asked for.
        row[c] = planes[c] + static_cast<std::size_t>(y) * p.planeW;
      } else {
        UpsampleRow(planes[c], p.planeW, p.dw, p.dh, p.hf, p.vf, fancy, y, rows[c].data());
        row[c] = rows[c].data();
      }
    }
    // y counts from the top of the picture, not of the band, so calls with separate row ranges
    // write separate rows of the same target.
    auto* out = reinterpret_cast<std::uint32_t*>(pixels + y * stride);
    if (components == 1) {
      GreyToBgrx(row[0], outW, out);
    } else {
      YccToBgrx(row[0], row[1], row[2], outW, out);
    }
  }
}

}  // namespace decode
