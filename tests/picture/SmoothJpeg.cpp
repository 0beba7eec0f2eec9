// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/SmoothJpeg.h"

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

// The standard luminance DC table: code lengths of the categories 0 to 11.
constexpr std::array<std::uint8_t, 16> kDcCounts{0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
// The AC table: the fifteen runs of ended blocks (EOB, EOB1 .. EOB14), four
// bits each; EOB (0x00) alone serves the baseline file.
constexpr int kAcSymbols = 15;

struct Code {
  std::uint32_t bits = 0;
  int length = 0;
};

// Canonical codes for symbols 0, 1, ... in order, from the counts per length.
template <std::size_t N>
std::array<Code, N> CanonicalCodes(const std::array<std::uint8_t, 16>& counts) {
  std::array<Code, N> codes{};
  std::uint32_t code = 0;
  std::size_t k = 0;
  for (int length = 1; length <= 16; ++length) {
    for (int i = 0; i < counts[static_cast<std::size_t>(length - 1)] && k < N; ++i) {
      codes[k++] = {code++, length};
    }
    code <<= 1;
  }
  return codes;
}

class BitWriter {
 public:
  explicit BitWriter(QByteArray& out) : m_Out(out) {}
  void Put(std::uint32_t bits, int length) {
    for (int i = length - 1; i >= 0; --i) {
      m_Byte = (m_Byte << 1) | ((bits >> i) & 1);
      if (++m_Count == 8) Flush();
    }
  }
  // Pads the last byte with ones.
  void End() {
    while (m_Count != 0) Put(1, 1);
  }

 private:
  void Flush() {
    m_Out += static_cast<char>(m_Byte);
    if (m_Byte == 0xFF) m_Out += '\0';
    m_Byte = 0;
    m_Count = 0;
  }
  QByteArray& m_Out;
  unsigned m_Byte = 0;
  int m_Count = 0;
};

void Segment(QByteArray& out, unsigned char marker, const QByteArray& payload) {
  out += '\xFF';
  out += static_cast<char>(marker);
  const auto length = static_cast<int>(payload.size() + 2);
  out += static_cast<char>(length >> 8);
  out += static_cast<char>(length & 0xFF);
  out += payload;
}

// The sample values of the gradient for luma block (bx, by) and chroma block
// (cx, cy) of a picture of the given block counts.
int LumaAt(int bx, int blocksW) { return 40 + 180 * bx / std::max(blocksW - 1, 1); }
int BlueAt(int cy, int chromaH) { return 88 + 80 * cy / std::max(chromaH - 1, 1); }
int RedAt(int cx, int chromaW) { return 168 - 80 * cx / std::max(chromaW - 1, 1); }

// A DC difference: its category's code, then its bits.
void PutDc(BitWriter& w, const std::array<Code, 12>& dc, int diff) {
  const int magnitude = std::abs(diff);
  int category = 0;
  while ((1 << category) <= magnitude) ++category;
  w.Put(dc[static_cast<std::size_t>(category)].bits, dc[static_cast<std::size_t>(category)].length);
  if (category > 0) {
    const int value = diff >= 0 ? diff : diff + (1 << category) - 1;
    w.Put(static_cast<std::uint32_t>(value), category);
  }
}

}  // namespace

QByteArray SmoothGradientJpeg(int width, int height, bool progressive) {
  Q_ASSERT(width % 16 == 0 && height % 16 == 0);
  const int blocksW = width / 8;
  const int blocksH = height / 8;
  const int chromaW = width / 16;
  const int chromaH = height / 16;
  const auto dc = CanonicalCodes<12>(kDcCounts);
  std::array<std::uint8_t, 16> acCounts{};
  acCounts[3] = kAcSymbols;
  const auto ac = CanonicalCodes<kAcSymbols>(acCounts);

  QByteArray out("\xFF\xD8", 2);
  Segment(out, 0xE0, QByteArray("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));
  // One table for all: 8 everywhere, so that a block's DC is its samples less 128.
  Segment(out, 0xDB, QByteArray(1, '\0') + QByteArray(64, '\x08'));
  QByteArray sof;
  sof += '\x08';
  sof += static_cast<char>(height >> 8);
  sof += static_cast<char>(height & 0xFF);
  sof += static_cast<char>(width >> 8);
  sof += static_cast<char>(width & 0xFF);
  sof += QByteArray("\x03\x01\x22\x00\x02\x11\x00\x03\x11\x00", 10);
  Segment(out, progressive ? 0xC2 : 0xC0, sof);
  QByteArray dht;
  dht += '\x00';
  for (std::uint8_t c : kDcCounts) dht += static_cast<char>(c);
  for (int s = 0; s < 12; ++s) dht += static_cast<char>(s);
  dht += '\x10';
  for (std::uint8_t c : acCounts) dht += static_cast<char>(c);
  for (int r = 0; r < kAcSymbols; ++r) dht += static_cast<char>(r << 4);
  Segment(out, 0xC4, dht);

  // The DC of every block, interleaved in MCUs of four luma blocks and one of
  // each chroma; in a baseline file each block's end follows its DC.
  Segment(out, 0xDA,
          progressive ? QByteArray("\x03\x01\x00\x02\x00\x03\x00\x00\x00\x00", 10)
                      : QByteArray("\x03\x01\x00\x02\x00\x03\x00\x00\x3F\x00", 10));
  {
    BitWriter w(out);
    std::array<int, 3> last{};
    auto block = [&](int c, int value) {
      PutDc(w, dc, value - 128 - last[static_cast<std::size_t>(c)]);
      last[static_cast<std::size_t>(c)] = value - 128;
      if (!progressive) w.Put(ac[0].bits, ac[0].length);
    };
    for (int my = 0; my < chromaH; ++my) {
      for (int mx = 0; mx < chromaW; ++mx) {
        for (int k = 0; k < 4; ++k) block(0, LumaAt(2 * mx + (k & 1), blocksW));
        block(1, BlueAt(my, chromaH));
        block(2, RedAt(mx, chromaW));
      }
    }
    w.End();
  }
  if (progressive) {
    // Each component's AC coefficients, all zero: runs of ended blocks.
    for (int c = 0; c < 3; ++c) {
      QByteArray sos("\x01\x00\x00\x01\x3F\x00", 6);
      sos[1] = static_cast<char>(c + 1);
      Segment(out, 0xDA, sos);
      BitWriter w(out);
      std::int64_t left =
          c == 0 ? std::int64_t{blocksW} * blocksH : std::int64_t{chromaW} * chromaH;
      while (left > 0) {
        const int run = static_cast<int>(std::min<std::int64_t>(left, 32767));
        int r = 0;
        while ((2 << r) <= run) ++r;
        w.Put(ac[static_cast<std::size_t>(r)].bits, ac[static_cast<std::size_t>(r)].length);
        if (r > 0) w.Put(static_cast<std::uint32_t>(run - (1 << r)), r);
        left -= run;
      }
      w.End();
    }
  }
  out += QByteArray("\xFF\xD9", 2);
  return out;
}

QRgb SmoothGradientColour(int width, int height, int x, int y) {
  const double luma = LumaAt(x / 8, width / 8);
  const double cb = BlueAt(y / 16, height / 16) - 128.0;
  const double cr = RedAt(x / 16, width / 16) - 128.0;
  auto clamp = [](double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); };
  return qRgb(clamp(luma + 1.402 * cr), clamp(luma - 0.344136 * cb - 0.714136 * cr),
              clamp(luma + 1.772 * cb));
}
