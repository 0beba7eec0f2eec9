// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/EntropyDecoder.h"

namespace decode {

// Holds the zigzag order and builds the look-up tables DecodeBlock reads. Build assigns the
// canonical codes in order of length and enters each in up to three places: fast when code and
// value fit in kLookBits, shortCode when the code alone does, and maxCode with valOffset for
// longer codes. Tables are usable only after Build returns true, since a refusal can leave them
// half filled.
const std::array<std::uint8_t, 80> kNaturalOrder = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33,
    40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36,
    29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54,
    47, 55, 62, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

bool HuffmanDecoder::Build(const HuffmanSpec& spec, bool dc) {
  int total = 0;
  for (int l = 1; l <= 16; ++l) total += spec.counts[l];
  if (total > 256) return false;
  symbols = spec.symbols;
  fast.fill(0);
  shortCode.fill(0);
  maxCode.fill(-1);
  valOffset.fill(0);

  std::int32_t code = 0;
  int index = 0;
  for (int l = 1; l <= 16; ++l) {
    const int n = spec.counts[l];
    // No code may be all ones: after this length's codes the next one must
    // still fit in l bits. Checked before the codes are entered, since a code
    // past the last of its length would index past the look-up tables.
    if (code + n >= (std::int32_t{1} << l)) return false;
    if (n > 0) {
      // Lets code + valOffset[l] index symbols: after two codes of length 2, the first of length 3
      // is 4 with index 2, so the offset is -2.
      valOffset[l] = index - code;
      for (int i = 0; i < n; ++i, ++index, ++code) {
        const int sym = spec.symbols[index];
        if (dc && sym > 15) return false;
        if (l > kLookBits) continue;
        const int fill = kLookBits - l;
        const int s = dc ? sym : (sym & 15);
        const int r = dc ? 0 : (sym >> 4);
        for (int suffix = 0; suffix < (1 << fill); ++suffix) {
          const auto look = static_cast<std::uint32_t>((code << fill) | suffix);
          shortCode[look] = static_cast<std::uint16_t>((l << 8) | sym);
          std::uint32_t advance;
          int value = 0;
          if (dc) {
            advance = 1;
            if (s != 0) {
              // fast stays 0 here, which sends DecodeBlock to SlowSymbol; shortCode already has
              // the code, and the value bits are read separately.
              if (l + s > kLookBits) continue;
              value = Extend(static_cast<int>((look >> (fill - s)) & ((1u << s) - 1)), s);
            }
          } else if (s != 0) {
            if (l + s > kLookBits) continue;
            advance = static_cast<std::uint32_t>(r + 1);
            value = Extend(static_cast<int>((look >> (fill - s)) & ((1u << s) - 1)), s);
          } else {
            // The length byte is still nonzero, so an end of block (advance 0) differs from an
            // empty entry.
            advance = r == 15 ? 16 : 0;
          }
          fast[look] = static_cast<std::uint32_t>(l + s) | (advance << 8) |
                       (static_cast<std::uint32_t>(static_cast<std::uint16_t>(value)) << 16);
        }
      }
      maxCode[l] = code - 1;
    }
    // The next length's first code is the next free code with a zero appended.
    code <<= 1;
  }
  return true;
}

}  // namespace decode
