// SPDX-License-Identifier: GPL-3.0-or-later
// Building the Huffman look-up of a table: the tables libjpeg refuses are
// refused before any code is entered (a code past the last of its length
// would land past the look-up tables).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "decode/EntropyDecoder.h"

namespace {

struct TableCase {
  const char* name;
  std::vector<std::pair<int, int>> counts;  // (length, codes of that length)
  bool dc;
  bool builds;
};

TEST(HuffmanTable, RefusesOverfullCodeSetsBeforeEnteringThem) {
  const TableCase cases[] = {
      {"two codes of one bit (the second all ones)", {{1, 2}}, false, false},
      {"one code of one bit, two of two (the last all ones)", {{1, 1}, {2, 2}}, false, false},
      {"far more short codes than fit (past the look-up's end)", {{3, 20}}, false, false},
      {"overfull at a length beyond the look-up",
       {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {12, 250}},
       false,
       false},
      {"a full set but the all-ones code", {{1, 1}, {2, 1}, {3, 1}}, false, true},
      {"DC symbols up to 15", {{2, 3}, {3, 1}}, true, true},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    decode::HuffmanSpec spec;
    for (const auto& [length, n] : c.counts) {
      spec.counts[static_cast<std::size_t>(length)] = static_cast<std::uint8_t>(n);
    }
    for (int i = 0; i < 256; ++i)
      spec.symbols[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i % 16);
    decode::HuffmanDecoder h;
    EXPECT_EQ(h.Build(spec, c.dc), c.builds);
  }
}

}  // namespace
