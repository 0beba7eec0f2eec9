#include "picture/JpegStructure.h"

#include <algorithm>
#include <cstring>

#include "picture/JpegPicture.h"

namespace {

using namespace jpeg_bounds;

// The arithmetic coder adapts and can spend far less than a bit on a flat block;
// it is granted this many blocks per bit before a size is deemed absurd.
constexpr std::uint64_t kArithmeticBlocksPerBit = 64;
constexpr std::uint64_t kBytesPerPixel = 4;
// The most bytes of entropy-coded data one 8x8 block can take, stuffing and a
// restart marker of its own included. A Huffman block is at most a 16-bit DC
// code with 15 magnitude bits and 63 AC codes of 16 bits with 15 magnitude bits
// (progressive refinement adds a correction bit each): under 256 bytes, twice
// that with every byte stuffed. The arithmetic coder can spend up to about 16
// bits on an unlikely decision and a block holds a few thousand decisions.
constexpr std::uint64_t kMaxHuffmanBytesPerBlock = 2 * 256 + 2;
constexpr std::uint64_t kMaxArithmeticBytesPerBlock = 2 * 8192 + 2;

std::uint16_t Be16(const unsigned char* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

bool IsFrameMarker(int m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xCC; }

// The frame types the decoder reads: baseline, extended, progressive, and the
// arithmetic-coded extended and progressive ones. Lossless, hierarchical and
// the reserved JPG marker make it fail.
bool IsSupportedFrame(int m) {
  return m == 0xC0 || m == 0xC1 || m == 0xC2 || m == 0xC9 || m == 0xCA;
}

bool ParseFrame(const unsigned char* seg, std::size_t len, int marker, JpegLayout& info) {
  if (len < 6) return false;
  info.frameMarker = marker;
  info.height = Be16(seg + 1);
  info.width = Be16(seg + 3);
  info.components = seg[5];
  // Height 0 would announce a DNL marker, which the decoder does not support.
  if (info.width == 0 || info.height == 0) return false;
  if (info.components < 1 || info.components > 4) return false;
  if (len < 6 + 3 * static_cast<std::size_t>(info.components)) return false;
  for (int c = 0; c < info.components; ++c) {
    info.componentId[c] = seg[6 + 3 * c];
    const unsigned char factors = seg[6 + 3 * c + 1];
    info.hSamp[c] = factors >> 4;
    info.vSamp[c] = factors & 0x0F;
    if (info.hSamp[c] < 1 || info.hSamp[c] > 4 || info.vSamp[c] < 1 || info.vSamp[c] > 4) {
      return false;
    }
  }
  return true;
}

// Collects the ICC_PROFILE chunks of APP2 segments; each names its place in
// the sequence and the length of the sequence.
class IccCollector {
 public:
  void Add(const unsigned char* seg, std::size_t len) {
    const int seq = seg[12];
    const int count = seg[13];
    if (seq == 0 || count == 0 || seq > count) {
      bad_ = true;
      return;
    }
    if (count_ == 0) {
      count_ = count;
      chunks_.assign(static_cast<std::size_t>(count), QByteArray());
      seen_.assign(static_cast<std::size_t>(count), false);
    } else if (count != count_) {
      bad_ = true;
      return;
    }
    const auto index = static_cast<std::size_t>(seq - 1);
    if (seen_[index]) {
      bad_ = true;
      return;
    }
    seen_[index] = true;
    chunks_[index] =
        QByteArray(reinterpret_cast<const char*>(seg + 14), static_cast<qsizetype>(len - 14));
  }

  QByteArray Profile() const {
    if (bad_ || count_ == 0) return {};
    QByteArray all;
    for (std::size_t i = 0; i < chunks_.size(); ++i) {
      if (!seen_[i]) return {};
      all += chunks_[i];
    }
    return all;
  }

 private:
  int count_ = 0;
  bool bad_ = false;
  std::vector<QByteArray> chunks_;
  std::vector<bool> seen_;
};

// Of a Huffman table, what all-zero data decodes to: canonical codes begin at
// 0, so a run of zero bits always yields the table's first symbol, whose code
// has the table's shortest length.
struct FirstCode {
  int length = 0;  // 0: no such table
  int symbol = 0;
};

struct HuffmanTables {
  std::array<FirstCode, 4> dc{};
  std::array<FirstCode, 4> ac{};
};

// The decoder fills in the standard tables for slots 0 and 1 that a file leaves
// undefined (motion-JPEG frames omit them).
FirstCode StandardTable(bool ac, int slot) {
  if (slot > 1) return {};
  if (!ac) return {2, 0x00};              // both DC tables: "00" for category 0
  return slot == 0 ? FirstCode{2, 0x01}   // luminance AC: "00" for run 0, size 1
                   : FirstCode{2, 0x00};  // chrominance AC: "00" for end of block
}

bool ParseDht(const unsigned char* seg, std::size_t len, HuffmanTables& tables) {
  std::size_t at = 0;
  while (at < len) {
    if (len - at < 17) return false;
    const int cls = seg[at] >> 4;
    const int slot = seg[at] & 0x0F;
    if (cls > 1 || slot > 3) return false;
    std::size_t count = 0;
    int shortest = 0;
    for (int l = 1; l <= 16; ++l) {
      const int c = seg[at + static_cast<std::size_t>(l)];
      if (c != 0 && shortest == 0) shortest = l;
      count += static_cast<std::size_t>(c);
    }
    if (count > 256 || count > len - at - 17) return false;
    FirstCode& code = (cls == 1 ? tables.ac : tables.dc)[static_cast<std::size_t>(slot)];
    code.length = count == 0 ? 0 : shortest;
    code.symbol = count == 0 ? 0 : seg[at + 17];
    at += 17 + count;
  }
  return true;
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

// Fills in the scan's zeroModeBits and minBitsPerBlock from its Huffman tables.
void CostsFromTables(const JpegLayout& layout, JpegScanInfo& scan, const HuffmanTables& tables,
                     const std::array<int, 4>& dcSlot, const std::array<int, 4>& acSlot) {
  scan.zeroModeBits = 1;
  scan.minBitsPerBlock = 1;
  if (layout.Arithmetic()) return;
  const bool progressive = layout.Progressive();
  // Of the progressive scans only a first DC scan codes every block with a code
  // of its own; the others can skip runs of blocks (EOBRUN) or send raw bits.
  if (progressive && !(scan.ss == 0 && scan.ah == 0)) return;
  int zero = 0;
  int least = 0;
  for (std::size_t j = 0; j < static_cast<std::size_t>(scan.components); ++j) {
    FirstCode dc = tables.dc[static_cast<std::size_t>(dcSlot[j])];
    FirstCode ac = tables.ac[static_cast<std::size_t>(acSlot[j])];
    if (dc.length == 0) dc = StandardTable(false, dcSlot[j]);
    if (ac.length == 0) ac = StandardTable(true, acSlot[j]);
    const int bits = ComponentZeroBits(dc, ac, progressive, false);
    zero = zero == 0 ? bits : std::min(zero, bits);
    // An undefined table (length 0) makes the decoder fail; it counts as 1 here.
    const int shortest = std::max(dc.length, 1) + (progressive ? 0 : std::max(ac.length, 1));
    least = least == 0 ? shortest : std::min(least, shortest);
  }
  scan.zeroModeBits = std::max(zero, 1);
  scan.minBitsPerBlock = std::max(least, 1);
}

// The zero bytes directly before offset `end`, looking no further back than
// `from`.
std::uint64_t ZerosBefore(const unsigned char* p, std::size_t from, std::size_t end) {
  std::size_t i = end;
  while (i > from && p[i - 1] == 0) --i;
  return end - i;
}

// Walks a scan's entropy-coded data from `pos`. In that data every 0xFF is
// either followed by 0x00 (a stuffed data byte) or begins a marker, after any
// number of fill bytes 0xFF; restart markers belong to the scan. Returns the
// offset of the marker that ends the scan (its first 0xFF), or the data's
// length when none does, or `limit` (setting `cut`) when the data runs past
// it.
std::size_t WalkEntropy(const unsigned char* p, std::size_t n, std::size_t pos, std::size_t limit,
                        JpegScanInfo& scan, bool& cut) {
  for (;;) {
    if (pos >= limit && limit < n) {
      // More data than the scan's blocks could use: what follows is nobody's.
      cut = true;
      scan.end = limit;
      return limit;
    }
    const std::size_t stop = std::min(n, limit);
    const void* hit = std::memchr(p + pos, 0xFF, stop - pos);
    const std::size_t ff =
        hit == nullptr ? stop
                       : static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - p);
    if (ff == stop && stop < n) {
      scan.dataBytes += ff - pos;
      pos = ff;
      continue;
    }
    scan.dataBytes += ff - pos;
    std::size_t r = ff + 1;
    while (r < n && p[r] == 0xFF) ++r;
    if (ff < n && r < n && p[r] == 0x00) {
      ++scan.dataBytes;  // a stuffed 0xFF
      pos = r + 1;
      continue;
    }
    // A marker, or the end of the data (where the decoder supplies zero bits):
    // zero bytes just before it add nothing the decoder would not supply itself.
    scan.trailingZeroBytes += ZerosBefore(p, pos, ff);
    if (ff < n && r < n && p[r] >= 0xD0 && p[r] <= 0xD7) {
      pos = r + 1;  // a restart marker inside the scan
      continue;
    }
    scan.end = ff;
    return ff;
  }
}

// Counts the bytes 0x00 of a scan's data that are data (not the 0x00 of a
// stuffed 0xFF), eight at a time.
std::uint64_t CountDataZeros(const unsigned char* p, const JpegScanInfo& scan) {
  std::uint64_t zeros = 0;
  std::size_t i = scan.begin;
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  for (; i + 8 <= scan.end; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    // The high bit of each byte of `z` is set exactly when that byte is zero.
    const std::uint64_t z = ~(((w & kLow7) + kLow7) | w | kLow7);
    zeros += static_cast<std::uint64_t>(__builtin_popcountll(z));
  }
  for (; i < scan.end; ++i) zeros += p[i] == 0;
  // A 0x00 right after 0xFF is stuffing, not data.
  for (i = scan.begin + 1; i < scan.end; ++i) {
    if (p[i] == 0 && p[i - 1] == 0xFF) --zeros;
  }
  return zeros;
}

// The coefficient buffer of component c: the decoder pads its block rows and
// columns to whole MCUs.
std::uint64_t ComponentCoefficientBytes(const JpegLayout& layout, int c) {
  int hMax = 1;
  int vMax = 1;
  for (int k = 0; k < layout.components; ++k) {
    hMax = std::max(hMax, layout.hSamp[k]);
    vMax = std::max(vMax, layout.vSamp[k]);
  }
  const auto w = static_cast<std::uint64_t>(layout.width);
  const auto h = static_cast<std::uint64_t>(layout.height);
  const auto hs = static_cast<std::uint64_t>(layout.hSamp[c]);
  const auto vs = static_cast<std::uint64_t>(layout.vSamp[c]);
  const std::uint64_t bw =
      CeilDiv(CeilDiv(CeilDiv(w * hs, static_cast<std::uint64_t>(hMax)), 8), hs) * hs;
  const std::uint64_t bh =
      CeilDiv(CeilDiv(CeilDiv(h * vs, static_cast<std::uint64_t>(vMax)), 8), vs) * vs;
  return bw * bh * kCoefficientBytesPerBlock;
}

}  // namespace

bool ReadJpegLayout(const unsigned char* p, std::size_t n, JpegLayout& layout) {
  layout = JpegLayout{};
  if (p == nullptr || n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
  std::size_t pos = 2;
  bool frameSeen = false;
  bool exifSeen = false;
  IccCollector icc;
  HuffmanTables tables;
  // A stream cut short after its first scan is the decoder's to judge (it warns
  // and shows what it has); one cut before is no picture.
  auto endOfData = [&]() {
    layout.streamEnd = n;
    if (layout.scans.empty()) return false;
    return true;
  };
  for (;;) {
    // Find the next marker as the decoder does: bytes up to a 0xFF are skipped
    // (with a warning), then fill bytes; a 0xFF 0x00 is skipped as well.
    int marker = -1;
    while (pos < n) {
      if (p[pos] != 0xFF) {
        layout.extraneousBytes = true;
        const void* hit = std::memchr(p + pos, 0xFF, n - pos);
        if (hit == nullptr) {
          pos = n;
          break;
        }
        pos = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - p);
      }
      while (pos < n && p[pos] == 0xFF) ++pos;
      if (pos >= n) break;
      if (p[pos] == 0x00) {
        layout.extraneousBytes = true;
        ++pos;
        continue;
      }
      marker = p[pos++];
      break;
    }
    if (marker < 0) return endOfData();
    if (marker == 0xD9) {
      layout.endMarker = true;
      layout.streamEnd = pos;
      return !layout.scans.empty();
    }
    if (marker == 0xD8) return false;                                    // a second SOI
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (n - pos < 2) return endOfData();
    const std::size_t len = Be16(p + pos);
    if (len < 2) return false;
    if (len > n - pos) return endOfData();
    const unsigned char* seg = p + pos + 2;
    const std::size_t segLen = len - 2;

    if (marker == 0xDA) {
      if (!frameSeen || segLen < 1) return false;
      JpegScanInfo scan;
      scan.components = seg[0];
      if (scan.components < 1 || scan.components > 4 ||
          segLen != 1 + 2 * static_cast<std::size_t>(scan.components) + 3) {
        return false;
      }
      std::array<int, 4> dcSlot{};
      std::array<int, 4> acSlot{};
      for (int j = 0; j < scan.components; ++j) {
        const int id = seg[1 + 2 * j];
        int index = -1;
        for (int c = 0; c < layout.components; ++c) {
          if (layout.componentId[c] == id) index = c;
        }
        for (int k = 0; k < j; ++k) {
          if (scan.component[k] == index) index = -1;  // named twice
        }
        if (index < 0) return false;
        scan.component[j] = index;
        dcSlot[j] = seg[2 + 2 * j] >> 4;
        acSlot[j] = seg[2 + 2 * j] & 0x0F;
        if (dcSlot[j] > 3 || acSlot[j] > 3) return false;
      }
      const unsigned char* tail = seg + 1 + 2 * scan.components;
      scan.ss = tail[0];
      scan.se = tail[1];
      scan.ah = tail[2] >> 4;
      scan.al = tail[2] & 0x0F;
      if (layout.scans.empty()) layout.icc = icc.Profile();
      // After a first scan that holds every component of a sequential frame the
      // decoder expects the end marker; another scan makes it fail, but only
      // once it has decoded the whole picture.
      if (!layout.scans.empty() && !layout.MultiScan()) return false;
      if (static_cast<int>(layout.scans.size()) >= kMaxScans) {
        layout.walkStopped = true;
        layout.streamEnd = n;
        return true;
      }
      CostsFromTables(layout, scan, tables, dcSlot, acSlot);
      scan.begin = pos + len;
      std::uint64_t blocks = 0;
      for (int j = 0; j < scan.components; ++j) {
        blocks += ComponentCoefficientBytes(layout, scan.component[j]) / kCoefficientBytesPerBlock;
      }
      const std::uint64_t most =
          blocks * (layout.Arithmetic() ? kMaxArithmeticBytesPerBlock : kMaxHuffmanBytesPerBlock);
      const std::size_t limit =
          most >= n - scan.begin ? n : scan.begin + static_cast<std::size_t>(most);
      bool cut = false;
      pos = WalkEntropy(p, n, scan.begin, limit, scan, cut);
      layout.scans.push_back(scan);
      if (cut) {
        layout.streamCut = true;
        layout.streamEnd = pos;
        return true;
      }
      continue;
    }
    if (IsFrameMarker(marker)) {
      if (frameSeen || !IsSupportedFrame(marker)) return false;
      if (!ParseFrame(seg, segLen, marker, layout)) return false;
      frameSeen = true;
    } else if (marker == 0xC4) {
      if (!ParseDht(seg, segLen, tables)) return false;
    } else if (!layout.scans.empty()) {
      // Segments between scans: only the tables matter here.
    } else if (marker == 0xE1 && segLen >= 6 && std::memcmp(seg, "Exif\0\0", 6) == 0) {
      if (!exifSeen) layout.orientation = JpegPicture::ParseExifOrientation(seg + 6, segLen - 6);
      exifSeen = true;
    } else if (marker == 0xE2 && segLen >= 14 && std::memcmp(seg, "ICC_PROFILE\0", 12) == 0) {
      icc.Add(seg, segLen);
    } else if (marker == 0xEE && segLen >= 12 && std::memcmp(seg, "Adobe", 5) == 0) {
      layout.adobe = true;
    }
    pos += len;
  }
}

std::uint64_t CoefficientBytes(const JpegLayout& layout) {
  if (!layout.MultiScan()) return 0;
  std::uint64_t total = 0;
  for (int c = 0; c < layout.components; ++c) total += ComponentCoefficientBytes(layout, c);
  return total;
}

std::uint64_t ScanWorkBytes(const JpegLayout& layout) {
  // A single Huffman scan is held to its data by the size check: it needs a
  // few bits per block, and blocks past the end of its data are skipped. The
  // arithmetic decoder goes on decoding every block from the zeros it feeds
  // itself, so its single scan counts as work too.
  if (!layout.MultiScan() && !layout.Arithmetic()) return 0;
  std::array<std::uint64_t, 4> perComponent{};
  for (int c = 0; c < layout.components; ++c)
    perComponent[c] = ComponentCoefficientBytes(layout, c);
  const std::uint64_t weight = !layout.Arithmetic()   ? 1
                               : layout.Progressive() ? kArithmeticScanWeight
                                                      : kArithmeticSequentialWeight;
  std::uint64_t total = 0;
  for (const JpegScanInfo& scan : layout.scans) {
    for (int j = 0; j < scan.components; ++j) total += perComponent[scan.component[j]] * weight;
  }
  return total;
}

JpegVerdict CheckJpegBounds(const JpegLayout& layout, const unsigned char* data,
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
  auto capacity = [&](const JpegScanInfo& s, std::uint64_t zeros) -> std::uint64_t {
    if (layout.Arithmetic()) {
      return (s.dataBytes - std::min(s.trailingZeroBytes, s.dataBytes)) * 8 *
             kArithmeticBlocksPerBit;
    }
    zeros = std::min(zeros, s.dataBytes);
    return (s.dataBytes - zeros) * 8 / static_cast<std::uint64_t>(s.minBitsPerBlock) +
           zeros * 8 / static_cast<std::uint64_t>(s.zeroModeBits);
  };
  std::uint64_t most = 0;
  std::uint64_t least = 0;
  for (const JpegScanInfo& s : layout.scans) {
    most += capacity(s, 0);
    least += capacity(s, s.dataBytes);
  }
  if (most < blocks) return JpegVerdict::kSizeAbsurd;
  if (least < blocks) {
    // Only now is it worth counting the zeros.
    std::uint64_t exact = 0;
    for (const JpegScanInfo& s : layout.scans) {
      exact += capacity(s, s.zeroModeBits > 1 ? CountDataZeros(data, s) : 0);
      if (exact >= blocks) break;
    }
    if (exact < blocks) return JpegVerdict::kSizeAbsurd;
  }

  // The data that pays for large pictures and for multi-scan decodes: all of it
  // but the zeros before markers.
  std::uint64_t paying = 0;
  for (const JpegScanInfo& s : layout.scans) {
    paying += s.dataBytes - std::min(s.trailingZeroBytes, s.dataBytes);
  }
  if (blocks > kFreeBlocks && paying < blocks) return JpegVerdict::kSizeAbsurd;

  // Even at 1/8 the output must fit the image bound.
  if (blocks * kBytesPerPixel > maxImageBytes) return JpegVerdict::kImageTooLarge;
  const std::uint64_t coefficients = CoefficientBytes(layout);
  if (coefficients > kMaxCoefficientBytes ||
      (coefficients > kFreeCoefficientBytes &&
       coefficients > paying * kCoefficientBytesPerDataByte)) {
    return JpegVerdict::kCoefficientsTooLarge;
  }
  const std::uint64_t work = ScanWorkBytes(layout);
  if (work > kMaxScanWorkBytes ||
      (work > kFreeScanWorkBytes && work > paying * kScanWorkBytesPerDataByte)) {
    return JpegVerdict::kScanWorkTooLarge;
  }
  return JpegVerdict::kAccepted;
}
