// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/Kernels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ORVEX_HAVE_AVX_FORMS 1
#endif

namespace decode {
namespace {

// basis[S][u * S + i]: the mean over output sample i's box of the DCT basis
// function u, with the transform's normalisation.
struct Bases {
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
          b[s][u * s + i] = static_cast<float>(cu / 2 * sum / box);
        }
      }
    }
  }
};

const Bases& TheBases() {
  static const Bases bases;
  return bases;
}

constexpr int kMaxOvershoot = 500;  // see ScaledIdct::kMaxOvershoot

// Whether a row of coefficients (c, row v of a block) holds anything, whether
// anything beyond its first four, and whether an AC coefficient: from the
// caller's row bits (see ScaledIdct::Run) or read from the row itself.
struct RowFacts {
  bool any;
  bool high;
  bool ac;
};

constexpr std::uint32_t kProbeRows = ~std::uint32_t{0};

inline RowFacts RowOf(const std::int16_t* c, int v, std::uint32_t rowBits) {
  if (rowBits != kProbeRows) {
    return {((rowBits >> v) & 1) != 0, ((rowBits >> (8 + v)) & 1) != 0, true};
  }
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
  return static_cast<std::uint8_t>(static_cast<int>(t));
}

// A block without AC coefficients: the exact integer mean, as every libjpeg
// transform gives it, in S x S samples.
inline bool FlatBlock(int size, const IdctTables& t, int dc, std::uint8_t* out,
                      std::ptrdiff_t stride) {
  const int mean = (dc * t.q0 + 4) >> 3;
  const std::uint8_t s = Clamp(mean + 128);
  for (int i = 0; i < size; ++i) std::memset(out + i * stride, s, static_cast<std::size_t>(size));
  return mean >= -kMaxOvershoot && mean <= kMaxOvershoot;
}

// The four samples of a 2x2 transform into out (stride bytes a row); false
// when one is far out of range.
bool StoreQuad(const float (&s)[4], std::uint8_t* out, std::ptrdiff_t stride) {
  out[0] = ToSample(s[0]);
  out[1] = ToSample(s[1]);
  out[stride] = ToSample(s[2]);
  out[stride + 1] = ToSample(s[3]);
  for (const float v : s) {
    if (!(std::fabs(v) <= static_cast<float>(kMaxOvershoot))) return false;
  }
  return true;
}

// ---- Inverse transforms, plain forms ----

// At 2x2 the basis functions of even index above 0 average to nothing over
// each half of the block, and an odd one has opposite signs on the two halves:
// the four samples are sums and differences of four partial sums.
bool Idct2Plain(const IdctTables& t, const std::int16_t* coef, std::uint8_t* out,
                std::ptrdiff_t stride, std::uint32_t /*rowBits*/) {
  static constexpr int kUsed[5] = {0, 1, 3, 5, 7};
  float p[2][2] = {{0, 0}, {0, 0}};
  for (const int v : kUsed) {
    for (const int u : kUsed) {
      p[v != 0][u != 0] += static_cast<float>(coef[8 * v + u]) * t.q2[8 * v + u];
    }
  }
  const float s[4] = {p[0][0] + p[0][1] + p[1][0] + p[1][1], p[0][0] - p[0][1] + p[1][0] - p[1][1],
                      p[0][0] + p[0][1] - p[1][0] - p[1][1], p[0][0] - p[0][1] - p[1][0] + p[1][1]};
  return StoreQuad(s, out, stride);
}

bool Idct2SparsePlain(const IdctTables& t, int dc, const void* words, int n, std::uint8_t* out,
                      std::ptrdiff_t stride) {
  if (n == 0) return FlatBlock(2, t, dc, out, stride);
  float p[4] = {static_cast<float>(dc) * t.q2[0], 0, 0, 0};
  const auto* bytes = static_cast<const unsigned char*>(words);
  for (int i = 0; i < n; ++i) {
    std::int32_t word;
    std::memcpy(&word, bytes + 4 * i, sizeof word);
    const int index = word & 63;
    p[t.quad2[index]] += static_cast<float>(word >> 6) * t.w2[index];
  }
  const float s[4] = {p[0] + p[1] + p[2] + p[3], p[0] - p[1] + p[2] - p[3],
                      p[0] + p[1] - p[2] - p[3], p[0] - p[1] - p[2] + p[3]};
  return StoreQuad(s, out, stride);
}

// The S x S transform (S 4 or 8) in two passes: each row of coefficients that
// holds any becomes S partial sums (the basis of its u applied), then each
// output row is the sum of those rows weighted by the basis of its v. The
// vector forms below do exactly these operations in this order, several
// samples at once, and so give the same samples to the bit.
template <int S>
bool IdctPlain(const IdctTables& t, const std::int16_t* coef, std::uint8_t* out,
               std::ptrdiff_t stride, std::uint32_t rowBits) {
  const float* basis = TheBases().b[S].data();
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
    const int uEnd = row.high ? 8 : 4;
    for (int u = 0; u < uEnd; ++u) {
      const float k = static_cast<float>(c[u]) * t.qf[8 * v + u];
      for (int j = 0; j < S; ++j) r[j] = r[j] + k * basis[u * S + j];
    }
    rowIndex[n++] = v;
  }
  if (!acSeen) return FlatBlock(S, t, coef[0], out, stride);
  constexpr float kBias = 128.5f;
  float least = kBias;
  float most = kBias;
  for (int i = 0; i < S; ++i) {
    std::uint8_t* o = out + i * stride;
    for (int j = 0; j < S; ++j) {
      float acc = kBias;
      for (int m = 0; m < n; ++m) acc = acc + basis[rowIndex[m] * S + i] * rows[m][j];
      least = std::min(least, acc);
      most = std::max(most, acc);
      // Clamped to 0..255.5 first, so truncation rounds half up.
      o[j] = static_cast<std::uint8_t>(static_cast<int>(std::min(std::max(acc, 0.0f), 255.5f)));
    }
  }
  const auto limit = static_cast<float>(kMaxOvershoot);
  const float low = (least - kBias) - (0.0f - limit);
  const float high = limit - (most - kBias);
  return std::min(low, high) >= 0.0f;
}

// ---- Chroma upsampling and colour, plain forms ----

// Triangle filter both ways: weights 9, 3, 3, 1 over 16.
void FancyRowPlain(const std::uint8_t* p, const std::uint8_t* q, int dw, std::uint8_t* row) {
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
}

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

// libjpeg's fixed-point conversion through its tables.
void YccPlain(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int w,
              std::uint32_t* out) {
  const ColourTables& t = TheColourTables();
  for (int x = 0; x < w; ++x) {
    const int yy = y[x];
    const int r = Clamp(yy + t.crR[cr[x]]);
    const int g = Clamp(yy + ((t.cbG[cb[x]] + t.crG[cr[x]]) >> 16));
    const int b = Clamp(yy + t.cbB[cb[x]]);
    out[x] = 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) |
             (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
  }
}

#if defined(__SSE2__)
// ---- SSE2 forms ----

// Four basis values of function u for output samples 4j...
template <int S>
inline __m128 Basis4(const float* basis, int u, int j) {
  static_assert(S == 4 || S == 8);
  return _mm_loadu_ps(basis + u * S + 4 * j);
}

template <int S>
bool IdctSse2(const IdctTables& t, const std::int16_t* coef, std::uint8_t* out,
              std::ptrdiff_t stride, std::uint32_t rowBits) {
  const float* basis = TheBases().b[S].data();
  // Four output samples per vector.
  constexpr int kVectors = S / 4;
  __m128 rows[8][kVectors];
  int rowIndex[8];
  int n = 0;
  bool acSeen = false;
  for (int v = 0; v < 8; ++v) {
    const std::int16_t* c = coef + 8 * v;
    const RowFacts row = RowOf(c, v, rowBits);
    if (!row.any) continue;
    if (row.ac) acSeen = true;
    __m128 r[kVectors];
    for (int j = 0; j < kVectors; ++j) r[j] = _mm_setzero_ps();
    const int uEnd = row.high ? 8 : 4;
    for (int u = 0; u < uEnd; ++u) {
      const __m128 k = _mm_set1_ps(static_cast<float>(c[u]) * t.qf[8 * v + u]);
      for (int j = 0; j < kVectors; ++j) {
        r[j] = _mm_add_ps(r[j], _mm_mul_ps(k, Basis4<S>(basis, u, j)));
      }
    }
    for (int j = 0; j < kVectors; ++j) rows[n][j] = r[j];
    rowIndex[n++] = v;
  }
  if (!acSeen) return FlatBlock(S, t, coef[0], out, stride);
  const __m128 bias = _mm_set1_ps(128.5f);
  const __m128 lo = _mm_setzero_ps();
  const __m128 hi = _mm_set1_ps(255.5f);
  __m128 least = bias;
  __m128 most = bias;
  for (int i = 0; i < S; ++i) {
    __m128 acc[kVectors];
    for (int j = 0; j < kVectors; ++j) acc[j] = bias;
    for (int m = 0; m < n; ++m) {
      const __m128 w = _mm_set1_ps(basis[rowIndex[m] * S + i]);
      for (int j = 0; j < kVectors; ++j) acc[j] = _mm_add_ps(acc[j], _mm_mul_ps(w, rows[m][j]));
    }
    for (int j = 0; j < kVectors; ++j) {
      least = _mm_min_ps(least, acc[j]);
      most = _mm_max_ps(most, acc[j]);
    }
    // Clamped to 0..255.5 first, so truncation rounds half up.
    const __m128i q0 = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(acc[0], lo), hi));
    const __m128i q1 = kVectors == 2
                           ? _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(acc[kVectors - 1], lo), hi))
                           : _mm_setzero_si128();
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(q0, q1), _mm_setzero_si128());
    std::uint8_t* o = out + i * stride;
    if constexpr (S == 8) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(o), bytes);
    } else {
      const int word = _mm_cvtsi128_si32(bytes);
      std::memcpy(o, &word, 4);
    }
  }
  const __m128 limit = _mm_set1_ps(static_cast<float>(kMaxOvershoot));
  const __m128 low = _mm_sub_ps(_mm_sub_ps(least, bias), _mm_sub_ps(lo, limit));
  const __m128 high = _mm_sub_ps(limit, _mm_sub_ps(most, bias));
  // Both non-negative in every lane (a NaN fails too).
  return _mm_movemask_ps(_mm_cmpge_ps(_mm_min_ps(low, high), lo)) == 0xF;
}

void FancyRowSse2(const std::uint8_t* p, const std::uint8_t* q, int dw, std::uint8_t* row) {
  if (dw < 10) {
    FancyRowPlain(p, q, dw, row);
    return;
  }
  thread_local std::vector<std::int16_t> sums;
  if (sums.size() < static_cast<std::size_t>(dw)) sums.resize(static_cast<std::size_t>(dw));
  std::int16_t* cs = sums.data();
  for (int x = 0; x < dw; ++x) cs[x] = static_cast<std::int16_t>(3 * p[x] + q[x]);
  row[0] = static_cast<std::uint8_t>((cs[0] * 4 + 8) >> 4);
  row[1] = static_cast<std::uint8_t>((cs[0] * 3 + cs[1] + 7) >> 4);
  const __m128i three = _mm_set1_epi16(3);
  const __m128i eight = _mm_set1_epi16(8);
  const __m128i seven = _mm_set1_epi16(7);
  int x = 1;
  for (; x + 8 <= dw - 1; x += 8) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cs + x));
    const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cs + x - 1));
    const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cs + x + 1));
    const __m128i c3 = _mm_mullo_epi16(c, three);
    const __m128i even = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(c3, l), eight), 4);
    const __m128i odd = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(c3, r), seven), 4);
    const __m128i e8 = _mm_packus_epi16(even, even);
    const __m128i o8 = _mm_packus_epi16(odd, odd);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 2 * x), _mm_unpacklo_epi8(e8, o8));
  }
  for (; x < dw - 1; ++x) {
    row[2 * x] = static_cast<std::uint8_t>((cs[x] * 3 + cs[x - 1] + 8) >> 4);
    row[2 * x + 1] = static_cast<std::uint8_t>((cs[x] * 3 + cs[x + 1] + 7) >> 4);
  }
  row[2 * dw - 2] = static_cast<std::uint8_t>((cs[dw - 1] * 3 + cs[dw - 2] + 8) >> 4);
  row[2 * dw - 1] = static_cast<std::uint8_t>((cs[dw - 1] * 4 + 7) >> 4);
}

// The same fixed-point products as the tables, eight pixels at a time: each
// constant above 1 is split into a whole part (added as is) and a 16-bit
// fraction, so pmaddwd computes the products and their rounding exactly.
//   R = Y + Cr' + (26345 Cr' + 32768) >> 16         (1.40200 = 1 + 0.40200)
//   G = Y - Cr' + (-22554 Cb' + 18734 Cr' + 32768) >> 16
//   B = Y + 2 Cb' + (-14942 Cb' + 32768) >> 16     (1.77200 = 2 - 0.22800)
void YccSse2(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int w,
             std::uint32_t* out) {
  int x = 0;
  const __m128i zero = _mm_setzero_si128();
  const __m128i centre = _mm_set1_epi16(128);
  const __m128i two = _mm_set1_epi16(2);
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
    const __m128i r8 = _mm_packus_epi16(r16, zero);
    const __m128i g8 = _mm_packus_epi16(g16, zero);
    const __m128i b8 = _mm_packus_epi16(b16, zero);
    const __m128i bg = _mm_unpacklo_epi8(b8, g8);
    const __m128i ra = _mm_unpacklo_epi8(r8, alpha);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi16(bg, ra));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), _mm_unpackhi_epi16(bg, ra));
  }
  YccPlain(y + x, cb + x, cr + x, w - x, out + x);
}
#endif

#if defined(ORVEX_HAVE_AVX_FORMS)
// ---- AVX forms (chosen at run time) ----

// IdctSse2<8> with eight samples a vector: the same products and sums in the
// same order in every lane, so the same samples to the bit.
__attribute__((target("avx"))) bool Idct8Avx(const IdctTables& t, const std::int16_t* coef,
                                             std::uint8_t* out, std::ptrdiff_t stride,
                                             std::uint32_t rowBits) {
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
      const __m256 k = _mm256_set1_ps(static_cast<float>(c[u]) * t.qf[8 * v + u]);
      r = _mm256_add_ps(r, _mm256_mul_ps(k, _mm256_loadu_ps(basis + u * 8)));
    }
    rows[n] = r;
    rowIndex[n++] = v;
  }
  if (!acSeen) return FlatBlock(8, t, coef[0], out, stride);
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

// Whether this processor has a population count and a bit deposit that takes
// a cycle or so (AMD's families 15h and 17h have it in microcode: hundreds).
bool FastBitInstructions() {
#if defined(__x86_64__)
  return __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi2") &&
         !__builtin_cpu_is("amdfam15h") && !__builtin_cpu_is("amdfam17h");
#else
  return false;
#endif
}

DecodeKernels MakePlain() {
  DecodeKernels k;
  k.name = "plain";
  k.idct2 = Idct2Plain;
  k.idct2Sparse = Idct2SparsePlain;
  k.idct4 = IdctPlain<4>;
  k.idct8 = IdctPlain<8>;
  k.fancyRowH2V2 = FancyRowPlain;
  k.yccToBgrx = YccPlain;
  k.nonzeroMask = NonzeroMaskPlain;
  k.scanLoops = ScanLoops::kPlain;
  return k;
}

#if defined(__SSE2__)
DecodeKernels MakeSse2() {
  DecodeKernels k = MakePlain();
  k.name = "sse2";
  k.idct4 = IdctSse2<4>;
  k.idct8 = IdctSse2<8>;
  k.fancyRowH2V2 = FancyRowSse2;
  k.yccToBgrx = YccSse2;
  k.nonzeroMask = NonzeroMaskSse2;
  k.scanLoops = ScanLoops::kSse2;
  return k;
}

// SSE2 and, where the processor has them, the AVX transform and the scan
// loops with bit deposit; null when it has neither.
const DecodeKernels* Best() {
  static const DecodeKernels best = [] {
    DecodeKernels k = MakeSse2();
    k.name = nullptr;
#if defined(ORVEX_HAVE_AVX_FORMS)
    if (__builtin_cpu_supports("avx")) {
      k.idct8 = Idct8Avx;
      k.name = "sse2+avx";
    }
#endif
    if (FastBitInstructions()) {
      k.scanLoops = ScanLoops::kBitDeposit;
      k.name = k.name != nullptr ? "sse2+avx+bmi2" : "sse2+bmi2";
    }
    return k;
  }();
  return best.name != nullptr ? &best : nullptr;
}
#endif

const DecodeKernels& Sse2OrPlain() {
#if defined(__SSE2__)
  static const DecodeKernels sse2 = MakeSse2();
  return sse2;
#else
  return PlainKernels();
#endif
}

}  // namespace

const float* IdctBasis(int size) { return TheBases().b[static_cast<std::size_t>(size)].data(); }

const DecodeKernels& PlainKernels() {
  static const DecodeKernels plain = MakePlain();
  return plain;
}

std::vector<const DecodeKernels*> RunnableKernels() {
  std::vector<const DecodeKernels*> all{&PlainKernels()};
  if (&Sse2OrPlain() != &PlainKernels()) all.push_back(&Sse2OrPlain());
#if defined(__SSE2__)
  if (const DecodeKernels* best = Best()) all.push_back(best);
#endif
  return all;
}

const DecodeKernels& Kernels() {
  static const DecodeKernels* const chosen = [] {
    const char* forced = std::getenv("ORVEX_DECODE_KERNELS");
    if (forced != nullptr && std::string_view(forced) == "plain") return &PlainKernels();
    return RunnableKernels().back();
  }();
  return *chosen;
}

}  // namespace decode
