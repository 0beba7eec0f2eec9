// SPDX-License-Identifier: GPL-3.0-or-later
// Every form of every decoder kernel this processor runs against its plain
// form: the same bytes out and the same answer, on random blocks and rows of
// every shape the decoders give them (sparse and dense blocks, flat ones,
// coefficients far out of range; rows of every length around the vector
// widths). The scan loops are compared through the coefficients they give
// (ProgressiveDecode's test runs each copy against libjpeg).
#include "decode/Kernels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>
#include <vector>

#include "decode/Transform.h"

namespace {

using decode::DecodeKernels;

// The tables other than the plain one.
std::vector<const DecodeKernels*> VectorForms() {
  std::vector<const DecodeKernels*> all = decode::RunnableKernels();
  all.erase(all.begin());
  return all;
}

// A block of coefficients of the given kind in natural order.
enum class BlockKind { kFlat, kLowRows, kSparse, kDense, kHuge };

void FillBlock(BlockKind kind, std::mt19937& rng, std::int16_t (&coef)[64]) {
  std::memset(coef, 0, sizeof coef);
  std::uniform_int_distribution<int> small(-40, 40);
  std::uniform_int_distribution<int> index(0, 63);
  coef[0] = static_cast<std::int16_t>(std::uniform_int_distribution<int>(-128, 127)(rng));
  switch (kind) {
    case BlockKind::kFlat:
      break;
    case BlockKind::kLowRows:  // only the first four of each row
      for (int i = 0; i < 6; ++i) {
        const int v = index(rng) >> 3;
        coef[8 * v + (index(rng) & 3)] = static_cast<std::int16_t>(small(rng));
      }
      break;
    case BlockKind::kSparse:
      for (int i = 0; i < 4; ++i) coef[index(rng)] = static_cast<std::int16_t>(small(rng));
      break;
    case BlockKind::kDense:
      for (std::int16_t& c : coef) c = static_cast<std::int16_t>(small(rng));
      break;
    case BlockKind::kHuge:  // samples far out of range: the answer is false
      for (int i = 0; i < 8; ++i) {
        coef[index(rng)] =
            static_cast<std::int16_t>(std::uniform_int_distribution<int>(-2000, 2000)(rng));
      }
      break;
  }
}

// The row bits of a block as the split decoder gives them (see ScaledIdct::Run).
std::uint32_t RowBitsOf(const std::int16_t (&coef)[64]) {
  std::uint32_t rows = 1;
  for (int i = 1; i < 64; ++i) {
    if (coef[i] == 0) continue;
    const std::uint32_t row = std::uint32_t{1} << (i >> 3);
    rows |= (i & 4) != 0 ? row | (row << 8) : row;
  }
  return rows;
}

std::array<std::uint16_t, 64> RandomQuant(std::mt19937& rng, int top) {
  std::array<std::uint16_t, 64> q{};
  std::uniform_int_distribution<int> d(1, top);
  for (auto& v : q) v = static_cast<std::uint16_t>(d(rng));
  return q;
}

TEST(DecodeKernels, InverseTransformsMatchThePlainFormsAtEverySize) {
  const DecodeKernels& plain = decode::PlainKernels();
  for (const DecodeKernels* k : VectorForms()) {
    SCOPED_TRACE(k->name);
    std::mt19937 rng(21);
    int outOfRange = 0;
    for (int round = 0; round < 4000; ++round) {
      const auto quant = RandomQuant(rng, round % 2 == 0 ? 8 : 120);
      const decode::ScaledIdct mine(quant, *k);
      const decode::ScaledIdct want(quant, plain);
      std::int16_t coef[64];
      FillBlock(static_cast<BlockKind>(round % 5), rng, coef);
      // Row bits are given only for blocks with an AC coefficient.
      const std::uint32_t given = RowBitsOf(coef);
      std::vector<std::uint32_t> rowBits{decode::ScaledIdct::kProbeRows};
      if (given != 1) rowBits.push_back(given);
      for (const int size : {2, 4, 8}) {
        for (const std::uint32_t rows : rowBits) {
          std::uint8_t a[8 * 8];
          std::uint8_t b[8 * 8];
          std::memset(a, 0xA5, sizeof a);
          std::memset(b, 0xA5, sizeof b);
          const bool ra = mine.Run(size, coef, false, a, 8, rows);
          const bool rb = want.Run(size, coef, false, b, 8, rows);
          ASSERT_EQ(ra, rb) << "size " << size << " round " << round;
          ASSERT_EQ(std::memcmp(a, b, sizeof a), 0) << "size " << size << " round " << round;
          if (!ra) ++outOfRange;
        }
      }
      // The 2x2 of the split decoder's packed blocks.
      std::vector<std::int32_t> words;
      for (int i = 1; i < 64; ++i) {
        if (coef[i] != 0) words.push_back(coef[i] * 64 + i);
      }
      std::uint8_t a[2 * 2];
      std::uint8_t b[2 * 2];
      const bool ra = mine.Run2Sparse(coef[0], words.data(), static_cast<int>(words.size()), a, 2);
      const bool rb = want.Run2Sparse(coef[0], words.data(), static_cast<int>(words.size()), b, 2);
      ASSERT_EQ(ra, rb) << "round " << round;
      ASSERT_EQ(std::memcmp(a, b, sizeof a), 0) << "round " << round;
    }
    // The range check was met, not only passed.
    EXPECT_GT(outOfRange, 100);
  }
}

TEST(DecodeKernels, UpsamplingColourAndNonzeroSetsMatchThePlainForms) {
  const DecodeKernels& plain = decode::PlainKernels();
  for (const DecodeKernels* k : VectorForms()) {
    SCOPED_TRACE(k->name);
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int w = 1; w <= 70; ++w) {
      for (int round = 0; round < 20; ++round) {
        // Extremes as well as random samples: the sums of the filter and the
        // colour products reach their limits there.
        std::vector<std::uint8_t> p(static_cast<std::size_t>(w));
        std::vector<std::uint8_t> q(p.size());
        std::vector<std::uint8_t> r(p.size());
        for (std::size_t i = 0; i < p.size(); ++i) {
          const int mode = round % 4;
          p[i] = static_cast<std::uint8_t>(mode == 0 ? 255 : mode == 1 ? 0 : byte(rng));
          q[i] = static_cast<std::uint8_t>(mode == 0 ? 255 : byte(rng));
          r[i] = static_cast<std::uint8_t>(mode == 1 ? 0 : byte(rng));
        }
        if (w >= 2) {
          std::vector<std::uint8_t> a(2 * p.size() + 16, 0x5A);
          std::vector<std::uint8_t> b(a.size(), 0x5A);
          k->fancyRowH2V2(p.data(), q.data(), w, a.data());
          plain.fancyRowH2V2(p.data(), q.data(), w, b.data());
          ASSERT_EQ(a, b) << "upsampling, width " << w;
        }
        std::vector<std::uint32_t> a(p.size() + 4, 0x12345678);
        std::vector<std::uint32_t> b(a.size(), 0x12345678);
        k->yccToBgrx(p.data(), q.data(), r.data(), w, a.data());
        plain.yccToBgrx(p.data(), q.data(), r.data(), w, b.data());
        ASSERT_EQ(a, b) << "colour, width " << w;
      }
    }
    for (int round = 0; round < 2000; ++round) {
      std::int16_t coef[64];
      FillBlock(static_cast<BlockKind>(round % 5), rng, coef);
      if (round % 7 == 0) coef[63] = -1;
      ASSERT_EQ(k->nonzeroMask(coef), plain.nonzeroMask(coef)) << "round " << round;
    }
  }
}

TEST(DecodeKernels, TheEnvironmentForcesThePlainForms) {
  const char* forced = std::getenv("ORVEX_DECODE_KERNELS");
  if (forced != nullptr && std::string_view(forced) == "plain") {
    EXPECT_EQ(&decode::Kernels(), &decode::PlainKernels());
  } else {
    EXPECT_EQ(&decode::Kernels(), decode::RunnableKernels().back());
  }
  EXPECT_STREQ(decode::RunnableKernels().front()->name, "plain");
}

}  // namespace
