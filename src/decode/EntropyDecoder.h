// SPDX-License-Identifier: GPL-3.0-or-later
// Table-driven Huffman decoding of baseline JPEG blocks: a 64-bit bit buffer
// that removes byte stuffing as it loads, and per table a lookup of the next
// kLookBits bits that yields, for short codes, the code's length, the run of
// zeros and the coefficient value at once. A decoder can start anywhere in the
// data; its position counts data bits (stuffing removed) from where it began.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "decode/Frame.h"

namespace decode {

// The hot loop keeps the bit reader in registers only when every step of it
// is inlined into the loop.
#define ORVEX_DECODE_INLINE inline __attribute__((always_inline))

constexpr int kLookBits = 11;

class HuffmanDecoder {
 public:
  // False for a table libjpeg refuses: more than 256 codes, a code set that
  // overflows its lengths (an all-ones code), a DC symbol above 15.
  bool Build(const HuffmanSpec& spec, bool dc);

  // Entry for the next kLookBits bits: bits 0-7 how many bits the code and
  // its value take (0: decode the slow way), 8-15 how far the coefficient
  // index moves (run + 1; 16 for sixteen zeros; 0 ends the block), 16-31 the
  // value as a signed 16-bit number.
  std::array<std::uint32_t, 1u << kLookBits> fast{};
  // For codes of at most kLookBits bits: length << 8 | symbol; 0 otherwise.
  std::array<std::uint16_t, 1u << kLookBits> shortCode{};
  std::array<std::int32_t, 18> maxCode{};    // largest code of each length, -1 if none
  std::array<std::int32_t, 18> valOffset{};  // symbol index minus first code, per length
  std::array<std::uint8_t, 256> symbols{};
};

// The value of s extra bits r as JPEG defines it (negative when the top bit is 0).
inline int Extend(int r, int s) { return r < (1 << (s - 1)) ? r - (1 << s) + 1 : r; }

class BitReader {
 public:
  // Reads entropy-coded bytes from p up to end; past end (or a marker) it
  // supplies zeros.
  void Init(const std::uint8_t* p, const std::uint8_t* end) {
    m_Pos = p;
    m_End = end;
    m_Buf = 0;
    m_Count = 0;
    m_Loaded = 0;
  }
  // Data bits consumed since Init.
  std::uint64_t Position() const { return m_Loaded - static_cast<std::uint64_t>(m_Count); }
  // At least 32 bits in the buffer afterwards.
  ORVEX_DECODE_INLINE void Fill() {
    if (m_Count < 32) Refill();
  }
  ORVEX_DECODE_INLINE std::uint32_t Peek(int n) const {
    return static_cast<std::uint32_t>(m_Buf >> (64 - n));
  }
  ORVEX_DECODE_INLINE void Skip(int n) {
    m_Buf <<= n;
    m_Count -= n;
  }
  ORVEX_DECODE_INLINE int Get(int n) {
    if (n == 0) return 0;
    const auto v = static_cast<int>(m_Buf >> (64 - n));
    Skip(n);
    return v;
  }

 private:
  ORVEX_DECODE_INLINE void Refill() {
    while (m_Count <= 56) {
      if (m_End - m_Pos >= 8) {
        std::uint64_t w;
        std::memcpy(&w, m_Pos, 8);
        w = __builtin_bswap64(w);
        const std::uint64_t inv = ~w;  // a zero byte here is an 0xFF byte in w
        if (((inv - 0x0101010101010101ull) & ~inv & 0x8080808080808080ull) == 0) {
          const int bytes = (64 - m_Count) >> 3;
          const std::uint64_t take = bytes == 8 ? w : w >> (64 - 8 * bytes);
          m_Buf |= take << (64 - m_Count - 8 * bytes);
          m_Pos += bytes;
          m_Count += 8 * bytes;
          m_Loaded += static_cast<std::uint64_t>(8 * bytes);
          return;
        }
      }
      std::uint64_t b = 0;
      if (m_Pos < m_End) {
        b = *m_Pos++;
        if (b == 0xFF) {
          if (m_Pos < m_End && *m_Pos == 0) {
            ++m_Pos;  // a stuffed zero: the 0xFF is data
          } else {
            m_End = --m_Pos;  // a marker: the data ends here
            b = 0;
          }
        }
      }
      m_Buf |= b << (56 - m_Count);
      m_Count += 8;
      m_Loaded += 8;
    }
  }

  const std::uint8_t* m_Pos = nullptr;
  const std::uint8_t* m_End = nullptr;
  std::uint64_t m_Buf = 0;  // the next bits, first bit in the top position
  int m_Count = 0;          // valid bits in m_Buf
  std::uint64_t m_Loaded = 0;
};

// Data bits in [from, to) of entropy-coded data, where every 0xFF is
// followed by a stuffed zero.
inline std::uint64_t DataBits(const std::uint8_t* from, const std::uint8_t* to) {
  std::uint64_t ff = 0;
  const std::uint8_t* p = from;
  while (p < to) {
    const void* hit = std::memchr(p, 0xFF, static_cast<std::size_t>(to - p));
    if (hit == nullptr) break;
    ++ff;
    p = static_cast<const std::uint8_t*>(hit) + 1;
  }
  return 8 * (static_cast<std::uint64_t>(to - from) - ff);
}

// Zigzag index to natural index, with 16 extra entries that send an index
// beyond 63 (a run that overflows the block) to 63, as libjpeg does.
extern const std::array<std::uint8_t, 80> kNaturalOrder;

// Decodes one block: the DC difference into out[0] and, when full, the AC
// coefficients compactly after it: out[1] their count n, then n 32-bit words
// (two elements each, in memory order) value * 64 + natural index, in zigzag
// order (out must have room for kCompactMax elements). Returns the elements
// written (1 without kFull). A position beyond 63 (a run that overflows the
// block) counts as 63, as in libjpeg. A code that no table entry matches counts as symbol 0 over
// one bit, as a damaged file would, and sets badCode.
constexpr int kCompactHead = 2;
constexpr int kCompactMax = kCompactHead + 2 * 63;

template <bool kFull>
ORVEX_DECODE_INLINE int DecodeBlock(BitReader& br, const HuffmanDecoder& dc,
                                    const HuffmanDecoder& ac, std::int16_t* out, bool& badCode);

// The slow path: a code longer than kLookBits, or one whose value does not
// fit the lookup. Returns the symbol after consuming its code.
ORVEX_DECODE_INLINE int SlowSymbol(BitReader& br, const HuffmanDecoder& h, bool& badCode) {
  const std::uint32_t look = br.Peek(kLookBits);
  const std::uint16_t sc = h.shortCode[look];
  if (sc != 0) {
    br.Skip(sc >> 8);
    return sc & 0xFF;
  }
  const std::uint32_t bits16 = br.Peek(16);
  for (int l = kLookBits + 1; l <= 16; ++l) {
    const auto code = static_cast<std::int32_t>(bits16 >> (16 - l));
    if (code <= h.maxCode[l]) {
      br.Skip(l);
      return h.symbols[static_cast<std::uint8_t>(code + h.valOffset[l])];
    }
  }
  badCode = true;
  br.Skip(1);
  return 0;
}

template <bool kFull>
ORVEX_DECODE_INLINE int DecodeBlock(BitReader& reader, const HuffmanDecoder& dc,
                                    const HuffmanDecoder& ac, std::int16_t* out, bool& badCode) {
  BitReader br = reader;  // a local copy lives in registers
  bool bad = false;
  br.Fill();
  std::uint32_t e = dc.fast[br.Peek(kLookBits)];
  if (e & 0xFF) {
    br.Skip(e & 0xFF);
    out[0] = static_cast<std::int16_t>(e >> 16);
  } else {
    const int s = SlowSymbol(br, dc, bad);
    out[0] = static_cast<std::int16_t>(s == 0 ? 0 : Extend(br.Get(s), s));
  }
  std::int16_t* words = out + kCompactHead;
  int n = 0;
  int k = 1;
  while (k < 64) {
    br.Fill();
    e = ac.fast[br.Peek(kLookBits)];
    int advance;
    int value;
    if (e & 0xFF) {
      br.Skip(e & 0xFF);
      advance = static_cast<int>((e >> 8) & 0xFF);
      value = static_cast<std::int16_t>(e >> 16);
    } else {
      const int sym = SlowSymbol(br, ac, bad);
      const int r = sym >> 4;
      const int s = sym & 15;
      if (s != 0) {
        advance = r + 1;
        value = Extend(br.Get(s), s);
      } else {
        advance = r == 15 ? 16 : 0;
        value = 0;
      }
    }
    if (advance == 0) break;
    k += advance;
    if constexpr (kFull) {
      // A coded value is never 0; sixteen zeros write nothing. One position
      // at 63 or beyond ends the block, so each position comes at most once.
      if (value != 0) {
        const std::int32_t word = value * 64 + kNaturalOrder[k - 1];
        std::memcpy(words + 2 * n, &word, sizeof word);
        ++n;
      }
    }
  }
  reader = br;
  if (bad) badCode = true;
  if constexpr (kFull) {
    out[1] = static_cast<std::int16_t>(n);
    return kCompactHead + 2 * n;
  } else {
    return 1;
  }
}

}  // namespace decode
