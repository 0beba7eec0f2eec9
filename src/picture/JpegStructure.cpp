// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/JpegStructure.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

using namespace jpeg_bounds;
using decode::JpegLayout;
using decode::ScanHeader;

// The arithmetic coder adapts and can spend far less than a bit on a flat block;
// it is granted this many blocks per bit before a size is deemed absurd.
constexpr std::uint64_t kArithmeticBlocksPerBit = 64;
constexpr std::uint64_t kBytesPerPixel = 4;

std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

// Collects the ICC_PROFILE chunks of APP2 segments; each names its place in
// the sequence and the length of the sequence.
class IccCollector {
 public:
  // chunk: the payload after the 12-byte name (sequence number, count, data).
  void Add(const unsigned char* chunk, std::size_t len) {
    const int seq = chunk[0];
    const int count = chunk[1];
    if (seq == 0 || count == 0 || seq > count) {
      m_Bad = true;
      return;
    }
    if (m_Count == 0) {
      m_Count = count;
      m_Chunks.assign(static_cast<std::size_t>(count), QByteArray());
      m_Seen.assign(static_cast<std::size_t>(count), false);
    } else if (count != m_Count) {
      m_Bad = true;
      return;
    }
    const auto index = static_cast<std::size_t>(seq - 1);
    if (m_Seen[index]) {
      m_Bad = true;
      return;
    }
    m_Seen[index] = true;
    m_Chunks[index] =
        QByteArray(reinterpret_cast<const char*>(chunk + 2), static_cast<qsizetype>(len - 2));
  }
  void MarkBad() { m_Bad = true; }

  QByteArray Profile() const {
    if (m_Bad || m_Count == 0) return {};
    QByteArray all;
    for (std::size_t i = 0; i < m_Chunks.size(); ++i) {
      if (!m_Seen[i]) return {};
      all += m_Chunks[i];
    }
    return all;
  }

 private:
  int m_Count = 0;
  bool m_Bad = false;
  std::vector<QByteArray> m_Chunks;
  std::vector<bool> m_Seen;
};

// Of a Huffman table, what all-zero data decodes to: canonical codes begin at
// 0, so a run of zero bits always yields the table's first symbol, whose code
// has the table's shortest length.
struct FirstCode {
  int length = 0;  // 0: no such table
  int symbol = 0;
};

// The decoder fills in the standard tables for slots 0 and 1 that a file leaves
// undefined (motion-JPEG frames omit them).
FirstCode StandardTable(bool ac, int slot) {
  if (slot > 1) return {};
  if (!ac) return {2, 0x00};              // both DC tables: "00" for category 0
  return slot == 0 ? FirstCode{2, 0x01}   // luminance AC: "00" for run 0, size 1
                   : FirstCode{2, 0x00};  // chrominance AC: "00" for end of block
}

// Bits of all-zero data a Huffman scan needs per block of a component, given
// its DC and AC tables (at least 1). A zero run in the data can hold no more
// blocks than its bits divided by this: with the standard luminance tables a
// block of zero bits takes 191 bits (every coefficient decodes as -1).
int ComponentZeroBits(const FirstCode& dc, const FirstCode& ac, bool dcOnly, bool acOnly) {
  int bits = 0;
  if (!acOnly) {
    if (dc.length == 0) return 1;
    bits += dc.length + (dc.symbol & 0x0F);
  }
  if (!dcOnly) {
    if (ac.length == 0) return std::max(bits, 1);
    for (int k = 1; k < 64;) {
      const int run = ac.symbol >> 4;
      const int size = ac.symbol & 0x0F;
      bits += ac.length + size;
      if (size == 0) {
        if (run != 15) break;  // end of block
        k += 16;
      } else {
        k += run + 1;
      }
    }
  }
  return std::max(bits, 1);
}

// What the bounds need of a scan's Huffman tables.
struct ScanCosts {
  // Bits of all-zero data that the scan's tables need to produce one 8x8
  // block (at least 1); see ComponentZeroBits.
  int zeroModeBits = 1;
  // The fewest bits any block of the scan can take: its shortest DC code plus
  // its shortest AC code (at least 1).
  int minBitsPerBlock = 1;
};

// The first code of the table the walk recorded at `index`, or of the standard
// table of `slot` when none was defined or it holds no codes.
FirstCode TableCode(const JpegLayout& layout, int index, bool ac, int slot) {
  if (index >= 0) {
    const decode::HuffmanTable& t = layout.huffman[static_cast<std::size_t>(index)];
    if (t.symbolCount > 0) return {t.shortest, t.firstSymbol};
  }
  return StandardTable(ac, slot);
}

ScanCosts CostsOf(const JpegLayout& layout, const ScanHeader& scan) {
  ScanCosts costs;
  if (layout.Arithmetic()) return costs;
  const bool progressive = layout.Progressive();
  // Of the progressive scans only a first DC scan codes every block with a code
  // of its own; the others can skip runs of blocks (EOBRUN) or send raw bits.
  if (progressive && !(scan.ss == 0 && scan.ah == 0)) return costs;
  int zero = 0;
  int least = 0;
  for (std::size_t j = 0; j < static_cast<std::size_t>(scan.components); ++j) {
    const FirstCode dc = TableCode(layout, scan.dcTable[j], false, scan.dcSlot[j]);
    const FirstCode ac = TableCode(layout, scan.acTable[j], true, scan.acSlot[j]);
    const int bits = ComponentZeroBits(dc, ac, progressive, false);
    zero = zero == 0 ? bits : std::min(zero, bits);
    // An undefined table (length 0) makes the decoder fail; it counts as 1 here.
    const int shortest = std::max(dc.length, 1) + (progressive ? 0 : std::max(ac.length, 1));
    least = least == 0 ? shortest : std::min(least, shortest);
  }
  costs.zeroModeBits = std::max(zero, 1);
  costs.minBitsPerBlock = std::max(least, 1);
  return costs;
}

// Counts the bytes 0x00 of a scan's data that are data (not the 0x00 of a
// stuffed 0xFF), eight at a time.
std::uint64_t CountDataZeros(const unsigned char* p, const ScanHeader& scan) {
  std::uint64_t zeros = 0;
  std::size_t i = scan.dataBegin;
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  for (; i + 8 <= scan.dataEnd; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    // The high bit of each byte of `z` is set exactly when that byte is zero.
    const std::uint64_t z = ~(((w & kLow7) + kLow7) | w | kLow7);
    zeros += static_cast<std::uint64_t>(__builtin_popcountll(z));
  }
  for (; i < scan.dataEnd; ++i) zeros += p[i] == 0;
  // A 0x00 right after 0xFF is stuffing, not data.
  for (i = scan.dataBegin + 1; i < scan.dataEnd; ++i) {
    if (p[i] == 0 && p[i - 1] == 0xFF) --zeros;
  }
  return zeros;
}

// The coefficient buffer of component c: the decoder pads its block rows and
// columns to whole MCUs.
std::uint64_t ComponentCoefficientBytes(const JpegLayout& layout, int c) {
  return decode::ComponentBlocks(layout, c) * kCoefficientBytesPerBlock;
}

// Every component keeps its AC coefficients: libjpeg's decode.
constexpr std::array<bool, 4> kAllAc{true, true, true, true};

// The coefficient bytes one scan visits in each of its components, weighted
// for arithmetic coding; the AC scans of the components outside acKept are
// not decoded.
template <typename Visit>
void ForEachScanWork(const JpegLayout& layout, const std::array<bool, 4>& acKept, Visit visit) {
  std::array<std::uint64_t, 4> perComponent{};
  for (int c = 0; c < layout.components; ++c) {
    perComponent[static_cast<std::size_t>(c)] = ComponentCoefficientBytes(layout, c);
  }
  const std::uint64_t weight = !layout.Arithmetic()   ? 1
                               : layout.Progressive() ? kArithmeticScanWeight
                                                      : kArithmeticSequentialWeight;
  for (std::size_t i = 0; i < layout.scans.size(); ++i) {
    const ScanHeader& scan = layout.scans[i];
    for (std::size_t j = 0; j < static_cast<std::size_t>(scan.components); ++j) {
      const auto c = static_cast<std::size_t>(scan.component[j]) & 3;
      if (layout.Progressive() && scan.ss != 0 && !acKept[c]) continue;
      visit(i, j, perComponent[c] * weight);
    }
  }
}

std::uint64_t ScanWorkOf(const JpegLayout& layout, const std::array<bool, 4>& acKept) {
  // A single Huffman scan is held to its data by the size check: it needs a
  // few bits per block, and blocks past the end of its data are skipped. The
  // arithmetic decoder goes on decoding every block from the zeros it feeds
  // itself, so its single scan counts as work too.
  if (!layout.MultiScan() && !layout.Arithmetic()) return 0;
  std::uint64_t total = 0;
  ForEachScanWork(layout, acKept,
                  [&](std::size_t, std::size_t, std::uint64_t work) { total += work; });
  return total;
}

std::uint64_t RepeatedScanWorkOf(const JpegLayout& layout, const std::array<bool, 4>& acKept) {
  if (!layout.MultiScan()) return 0;
  // For each component and coefficient (zigzag order), the bit its last scan
  // ended at (-1 before any scan), as libjpeg keeps it to check each scan
  // against. A sequential scan codes every coefficient whole.
  std::array<std::array<int, 64>, 4> known{};
  for (auto& k : known) k.fill(-1);
  const bool progressive = layout.Progressive();
  std::vector<std::array<bool, 4>> repeated(layout.scans.size());
  for (std::size_t i = 0; i < layout.scans.size(); ++i) {
    const ScanHeader& scan = layout.scans[i];
    const int ss = progressive ? std::clamp(scan.ss, 0, 63) : 0;
    const int se = progressive ? std::clamp(scan.se, ss, 63) : 63;
    const int ah = progressive ? scan.ah : 0;
    const int al = progressive ? scan.al : 0;
    for (std::size_t j = 0; j < static_cast<std::size_t>(scan.components); ++j) {
      std::array<int, 64>& bits = known[static_cast<std::size_t>(scan.component[j]) & 3];
      // What libjpeg warns of as an inconsistent progression: AC before the
      // DC, or a scan that does not continue from the bits already known.
      bool bogus = ss != 0 && bits[0] < 0;
      // A first pass over coefficients that all had theirs already.
      bool again = ah == 0;
      for (int k = ss; k <= se; ++k) {
        const auto at = static_cast<std::size_t>(k);
        bogus = bogus || ah != std::max(bits[at], 0);
        again = again && bits[at] >= 0;
        bits[at] = al;
      }
      repeated[i][j] = bogus || again;
    }
  }
  std::uint64_t total = 0;
  ForEachScanWork(layout, acKept, [&](std::size_t i, std::size_t j, std::uint64_t work) {
    if (repeated[i][j]) total += work;
  });
  return total;
}

// The data that pays for large pictures and for multi-scan decodes: all of it
// but the zeros before markers.
std::uint64_t PayingBytes(const JpegLayout& layout) {
  std::uint64_t paying = 0;
  for (const ScanHeader& s : layout.scans) {
    paying += s.dataBytes - std::min(s.trailingZeroBytes, s.dataBytes);
  }
  return paying;
}

}  // namespace

std::uint64_t CoefficientBytes(const JpegLayout& layout) {
  if (!layout.MultiScan()) return 0;
  std::uint64_t total = 0;
  for (int c = 0; c < layout.components; ++c) total += ComponentCoefficientBytes(layout, c);
  return total;
}

std::uint64_t ScanWorkBytes(const JpegLayout& layout) { return ScanWorkOf(layout, kAllAc); }

std::uint64_t RepeatedScanWorkBytes(const JpegLayout& layout) {
  return RepeatedScanWorkOf(layout, kAllAc);
}

DecodeCost FullDecodeCost(const JpegLayout& layout) {
  return {CoefficientBytes(layout), ScanWorkOf(layout, kAllAc), RepeatedScanWorkOf(layout, kAllAc)};
}

DecodeCost PartialDecodeCost(const JpegLayout& layout, const std::array<bool, 4>& acKept,
                             std::uint64_t coefficientBytes) {
  return {coefficientBytes, ScanWorkOf(layout, acKept), RepeatedScanWorkOf(layout, acKept)};
}

JpegVerdict CheckJpegStructure(const JpegLayout& layout, const unsigned char* data,
                               std::uint64_t maxImageBytes) {
  if (layout.walkStopped || static_cast<int>(layout.scans.size()) > kMaxScans) {
    return JpegVerdict::kTooManyScans;
  }
  const auto w = static_cast<std::uint64_t>(layout.width);
  const auto h = static_cast<std::uint64_t>(layout.height);
  const std::uint64_t blocks = CeilDiv(w, 8) * CeilDiv(h, 8);

  // What the data can hold, in blocks of the full-resolution component. Every
  // block of a Huffman scan takes at least its shortest DC code and, in a
  // sequential scan, its shortest AC code; zero runs hold no more blocks than
  // their bits over what one block of zero bits takes. Arithmetic data holds
  // kArithmeticBlocksPerBit per bit, not counting the zeros before markers
  // (the decoder feeds zeros there by itself). Summed over all scans, which
  // is generous for progressive files, where only the first DC scan codes
  // every block.
  std::vector<ScanCosts> costs;
  costs.reserve(layout.scans.size());
  for (const ScanHeader& s : layout.scans) costs.push_back(CostsOf(layout, s));
  auto capacity = [&](std::size_t i, std::uint64_t zeros) -> std::uint64_t {
    const ScanHeader& s = layout.scans[i];
    if (layout.Arithmetic()) {
      return (s.dataBytes - std::min(s.trailingZeroBytes, s.dataBytes)) * 8 *
             kArithmeticBlocksPerBit;
    }
    zeros = std::min(zeros, s.dataBytes);
    return (s.dataBytes - zeros) * 8 / static_cast<std::uint64_t>(costs[i].minBitsPerBlock) +
           zeros * 8 / static_cast<std::uint64_t>(costs[i].zeroModeBits);
  };
  std::uint64_t most = 0;
  std::uint64_t least = 0;
  for (std::size_t i = 0; i < layout.scans.size(); ++i) {
    most += capacity(i, 0);
    least += capacity(i, layout.scans[i].dataBytes);
  }
  if (most < blocks) return JpegVerdict::kSizeAbsurd;
  if (least < blocks) {
    // Only now is it worth counting the zeros.
    std::uint64_t exact = 0;
    for (std::size_t i = 0; i < layout.scans.size(); ++i) {
      exact += capacity(i, costs[i].zeroModeBits > 1 ? CountDataZeros(data, layout.scans[i]) : 0);
      if (exact >= blocks) break;
    }
    if (exact < blocks) return JpegVerdict::kSizeAbsurd;
  }

  if (blocks > kFreeBlocks && PayingBytes(layout) < blocks) return JpegVerdict::kSizeAbsurd;

  // Even at 1/8 the output must fit the image bound.
  if (blocks * kBytesPerPixel > maxImageBytes) return JpegVerdict::kImageTooLarge;
  return JpegVerdict::kAccepted;
}

JpegVerdict CheckDecodeCost(const JpegLayout& layout, const DecodeCost& cost) {
  const std::uint64_t paying = PayingBytes(layout);
  const std::uint64_t coefficients = cost.coefficientBytes;
  if (coefficients > kMaxCoefficientBytes ||
      (coefficients > kFreeCoefficientBytes &&
       coefficients > paying * kCoefficientBytesPerDataByte)) {
    return JpegVerdict::kCoefficientsTooLarge;
  }
  const std::uint64_t work = cost.scanWorkBytes;
  if (work > kMaxScanWorkBytes ||
      (work > kFreeScanWorkBytes && work > paying * kScanWorkBytesPerDataByte) ||
      cost.repeatedScanWorkBytes > kMaxRepeatedScanWorkBytes) {
    return JpegVerdict::kScanWorkTooLarge;
  }
  return JpegVerdict::kAccepted;
}

JpegVerdict CheckJpegBounds(const JpegLayout& layout, const unsigned char* data,
                            std::uint64_t maxImageBytes) {
  const JpegVerdict structure = CheckJpegStructure(layout, data, maxImageBytes);
  if (structure != JpegVerdict::kAccepted) return structure;
  return CheckDecodeCost(layout, FullDecodeCost(layout));
}

QByteArray IccProfile(const unsigned char* data, const JpegLayout& layout) {
  IccCollector icc;
  for (const decode::Span& chunk : layout.iccChunks) icc.Add(data + chunk.offset, chunk.length);
  // More chunks than a profile can have: one of them repeats a place.
  if (layout.iccOverflow) icc.MarkBad();
  return icc.Profile();
}
