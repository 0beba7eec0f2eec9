// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/JpegLayout.h"

#include <algorithm>
#include <cstring>

namespace decode {

namespace {

// The most bytes of entropy-coded data one 8x8 block can take, stuffing and a
// restart marker of its own included. A Huffman block is at most a 16-bit DC
// code with 15 magnitude bits and 63 AC codes of 16 bits with 15 magnitude bits
// (progressive refinement adds a correction bit each): under 256 bytes, twice
// that with every byte stuffed. The arithmetic coder can spend up to about 16
// bits on an unlikely decision and a block holds a few thousand decisions.
constexpr std::uint64_t kMaxHuffmanBytesPerBlock = 2 * 256 + 2;
constexpr std::uint64_t kMaxArithmeticBytesPerBlock = 2 * 8192 + 2;
// ICC chunks recorded; a profile has at most 255.
constexpr std::size_t kMaxIccChunks = 256;

std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

bool IsFrameMarker(int m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xCC; }

// The frame types the decoder reads: baseline, extended, progressive, and the
// arithmetic-coded extended and progressive ones. Lossless, hierarchical and
// the reserved JPG marker make it fail.
bool IsSupportedFrame(int m) {
  return m == 0xC0 || m == 0xC1 || m == 0xC2 || m == 0xC9 || m == 0xCA;
}

bool ParseFrame(const unsigned char* seg, std::size_t len, int marker, JpegLayout& l) {
  if (len < 6) return false;
  l.frameMarker = marker;
  l.precision = seg[0];
  l.height = Be16(seg + 1);
  l.width = Be16(seg + 3);
  l.components = seg[5];
  // Height 0 would announce a DNL marker, which the decoder does not support.
  if (l.width == 0 || l.height == 0) return false;
  if (l.components < 1 || l.components > 4) return false;
  if (len < 6 + 3 * static_cast<std::size_t>(l.components)) return false;
  for (int c = 0; c < l.components; ++c) {
    Component& k = l.comp[static_cast<std::size_t>(c)];
    k.id = seg[6 + 3 * c];
    k.h = seg[7 + 3 * c] >> 4;
    k.v = seg[7 + 3 * c] & 0x0F;
    k.quantSlot = seg[8 + 3 * c];
    if (k.h < 1 || k.h > 4 || k.v < 1 || k.v > 4) return false;
    l.hMax = std::max(l.hMax, k.h);
    l.vMax = std::max(l.vMax, k.v);
  }
  return true;
}

// The tables defined so far, by slot, and whether each definition is already
// in the record (a scan used it): a scan records only the tables it uses, and
// each definition once.
struct TableState {
  std::array<HuffmanTable, 8> huffman{};  // DC slots 0-3, then AC slots 0-3
  std::array<bool, 8> huffmanDefined{};
  std::array<int, 8> huffmanRecorded{-1, -1, -1, -1, -1, -1, -1, -1};
  std::array<QuantTable, 4> quant{};
  std::array<bool, 4> quantDefined{};
  std::array<int, 4> quantRecorded{-1, -1, -1, -1};
  int restartInterval = 0;
};

// Reads the tables of a DHT segment whose payload starts at offset `at0`.
// False where libjpeg refuses the segment: a class or slot out of range, more
// than 256 symbols, or symbols beyond the segment.
bool ParseDht(const unsigned char* p, std::size_t at0, std::size_t len, TableState& state) {
  const unsigned char* seg = p + at0;
  std::size_t at = 0;
  while (at < len) {
    if (len - at < 17) return false;
    const int cls = seg[at] >> 4;
    const int slot = seg[at] & 0x0F;
    if (cls > 1 || slot > 3) return false;
    HuffmanTable t;
    t.tableClass = cls;
    t.slot = slot;
    std::size_t count = 0;
    for (int l = 1; l <= 16; ++l) {
      const int c = seg[at + static_cast<std::size_t>(l)];
      t.counts[static_cast<std::size_t>(l)] = static_cast<std::uint8_t>(c);
      if (c != 0 && t.shortest == 0) t.shortest = l;
      count += static_cast<std::size_t>(c);
    }
    if (count > 256 || count > len - at - 17) return false;
    t.symbolCount = static_cast<int>(count);
    t.symbolsAt = at0 + at + 17;
    t.firstSymbol = count == 0 ? 0 : seg[at + 17];
    // Canonical codes: each length's codes follow the previous length's,
    // shifted by one; they must fit their length without the all-ones code.
    long code = 0;
    int last = 0;
    for (int l = 1; l <= 16; ++l) {
      if (t.counts[static_cast<std::size_t>(l)] != 0) last = l;
    }
    for (int l = t.shortest; t.shortest != 0 && l <= last; ++l) {
      code += t.counts[static_cast<std::size_t>(l)];
      if (code >= (1L << l)) t.overfull = true;
      code <<= 1;
    }
    const std::size_t index = 4 * static_cast<std::size_t>(cls) + static_cast<std::size_t>(slot);
    state.huffman[index] = t;
    state.huffmanDefined[index] = true;
    state.huffmanRecorded[index] = -1;
    at += 17 + count;
  }
  return true;
}

// Reads the tables of a DQT segment. libjpeg fails on a slot above 3 and
// reads a short table in a way of its own; both are only flagged here.
void ParseDqt(const unsigned char* p, std::size_t at0, std::size_t len, TableState& state,
              JpegLayout& l) {
  const unsigned char* seg = p + at0;
  std::size_t at = 0;
  while (at < len) {
    const int precision = seg[at] >> 4;
    const int slot = seg[at] & 0x0F;
    const std::size_t bytes = precision == 0 ? 64 : 128;
    if (precision > 1 || slot > 3 || len - at - 1 < bytes) {
      l.oddQuantTables = true;
      return;
    }
    const auto s = static_cast<std::size_t>(slot);
    state.quant[s] = QuantTable{slot, precision, at0 + at + 1};
    state.quantDefined[s] = true;
    state.quantRecorded[s] = -1;
    at += 1 + bytes;
  }
}

// The index in `list` of the table defined in a slot, adding it there the
// first time a scan uses this definition; -1 when the slot has none.
template <typename Table>
int RecordTable(const Table& table, bool defined, int& recorded, std::vector<Table>& list) {
  if (!defined) return -1;
  if (recorded < 0) {
    recorded = static_cast<int>(list.size());
    list.push_back(table);
  }
  return recorded;
}

int RecordHuffman(TableState& state, std::size_t index, JpegLayout& l) {
  return RecordTable(state.huffman[index], state.huffmanDefined[index],
                     state.huffmanRecorded[index], l.huffman);
}

int RecordQuant(TableState& state, int slot, JpegLayout& l) {
  if (slot < 0 || slot > 3) return -1;
  const auto s = static_cast<std::size_t>(slot);
  return RecordTable(state.quant[s], state.quantDefined[s], state.quantRecorded[s], l.quant);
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
// number of fill bytes 0xFF; restart markers belong to the scan. Sets the
// scan's dataEnd to the offset of the marker that ends the scan (its first
// 0xFF), or the data's length when none does, or `limit` (setting `cut`) when
// the data runs past it.
void WalkEntropy(const unsigned char* p, std::size_t n, std::size_t pos, std::size_t limit,
                 ScanHeader& scan, bool& cut) {
  for (;;) {
    if (pos >= limit && limit < n) {
      // More data than the scan's blocks could use: what follows is nobody's.
      cut = true;
      scan.dataEnd = limit;
      return;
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
      if (r > ff + 1) scan.fillBeforeStuffing = true;
      ++scan.dataBytes;  // a stuffed 0xFF
      pos = r + 1;
      continue;
    }
    // A marker, or the end of the data (where the decoder supplies zero bits):
    // zero bytes just before it add nothing the decoder would not supply itself.
    scan.trailingZeroBytes += ZerosBefore(p, pos, ff);
    if (ff < n && r < n && p[r] >= 0xD0 && p[r] <= 0xD7) {
      ++scan.restartMarkers;
      pos = r + 1;  // a restart marker inside the scan
      continue;
    }
    scan.dataEnd = ff;
    scan.endsAtMarker = ff < n && r < n;
    return;
  }
}

// Reads an SOS segment's header into scan. False where libjpeg refuses it.
bool ParseScan(const unsigned char* seg, std::size_t segLen, const JpegLayout& l,
               ScanHeader& scan) {
  if (segLen < 1) return false;
  scan.components = seg[0];
  if (scan.components < 1 || scan.components > 4 ||
      segLen != 1 + 2 * static_cast<std::size_t>(scan.components) + 3) {
    return false;
  }
  for (int j = 0; j < scan.components; ++j) {
    const auto sj = static_cast<std::size_t>(j);
    const int id = seg[1 + 2 * j];
    // libjpeg gives the j-th scan component the first frame component with
    // this id at index j or later. Frames whose components share one id
    // (some encoders write 1, 1, 1) thus still decode when the scan names them
    // in frame order, a single-component scan always means the first of them,
    // and a scan that names its components out of frame order may find none.
    int index = -1;
    for (int c = j; c < l.components && index < 0; ++c) {
      if (l.comp[static_cast<std::size_t>(c)].id == id) index = c;
    }
    if (index < 0) return false;
    for (int k = 0; k < j; ++k) {
      if (scan.component[static_cast<std::size_t>(k)] == index) return false;  // named twice
    }
    scan.component[sj] = index;
    scan.dcSlot[sj] = seg[2 + 2 * j] >> 4;
    scan.acSlot[sj] = seg[2 + 2 * j] & 0x0F;
  }
  const unsigned char* tail = seg + 1 + 2 * scan.components;
  scan.ss = tail[0];
  scan.se = tail[1];
  scan.ah = tail[2] >> 4;
  scan.al = tail[2] & 0x0F;
  // Arithmetic coding numbers its tables 0 to 15, as many as a slot field can
  // name. Huffman coding has four slots, and libjpeg refuses a higher one only
  // where the scan decodes with it: both tables in a sequential scan, the DC
  // table in a first DC scan, the AC table in an AC scan, and none in a DC
  // refinement scan.
  if (!l.Arithmetic()) {
    const bool progressive = l.Progressive();
    const bool usesDc = !progressive || (scan.ss == 0 && scan.ah == 0);
    const bool usesAc = !progressive || scan.ss != 0;
    for (std::size_t j = 0; j < static_cast<std::size_t>(scan.components); ++j) {
      if ((usesDc && scan.dcSlot[j] > 3) || (usesAc && scan.acSlot[j] > 3)) return false;
    }
  }
  return true;
}

// Whether libjpeg reads a segment with this marker only to skip it
// (application data, comments, DNL): it then takes a length field below 2 as
// nothing to skip, where it refuses any other segment with one.
bool SkippedByDecoder(int marker) {
  return (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE || marker == 0xDC;
}

}  // namespace

bool SegmentMattersToDecoder(int marker) {
  if (marker == 0xFE) return false;                             // COM
  if (marker >= 0xE1 && marker <= 0xEF) return marker == 0xEE;  // APP1..APP15 but Adobe
  return true;
}

std::uint64_t ComponentBlocks(const JpegLayout& l, int c) {
  const auto w = static_cast<std::uint64_t>(l.width);
  const auto h = static_cast<std::uint64_t>(l.height);
  const auto hs = static_cast<std::uint64_t>(l.comp[static_cast<std::size_t>(c)].h);
  const auto vs = static_cast<std::uint64_t>(l.comp[static_cast<std::size_t>(c)].v);
  const std::uint64_t bw =
      CeilDiv(CeilDiv(CeilDiv(w * hs, static_cast<std::uint64_t>(l.hMax)), 8), hs) * hs;
  const std::uint64_t bh =
      CeilDiv(CeilDiv(CeilDiv(h * vs, static_cast<std::uint64_t>(l.vMax)), 8), vs) * vs;
  return bw * bh;
}

bool ReadLayout(const unsigned char* p, std::size_t n, JpegLayout& layout) {
  layout = JpegLayout{};
  if (p == nullptr || n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
  std::size_t pos = 2;
  bool frameSeen = false;
  bool exifSeen = false;
  TableState tables;
  // A stream cut short after its first scan is the decoder's to judge (it warns
  // and shows what it has); one cut before is no picture.
  auto endOfData = [&]() {
    layout.streamEnd = n;
    return !layout.scans.empty();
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
    if (marker == 0xD8) return false;                            // a second SOI
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      if (layout.segments.size() < kMaxSegments) {
        layout.segments.push_back(Segment{marker, pos - 2, 0});
      } else {
        layout.segmentsComplete = false;
      }
      continue;
    }
    if (n - pos < 2) return endOfData();
    std::size_t len = static_cast<std::size_t>(Be16(p + pos));
    if (len < 2) {
      if (!SkippedByDecoder(marker)) return false;
      len = 2;  // the decoder reads the field and goes on after it
    }
    if (len > n - pos) return endOfData();
    const std::size_t at = pos - 2;  // the segment's FF
    const unsigned char* seg = p + pos + 2;
    const std::size_t segLen = len - 2;
    if (layout.segments.size() < kMaxSegments) {
      layout.segments.push_back(Segment{marker, at, len});
    } else {
      layout.segmentsComplete = false;
    }

    if (marker == 0xDA) {
      if (!frameSeen) return false;
      ScanHeader scan;
      if (!ParseScan(seg, segLen, layout, scan)) return false;
      // After a first scan that holds every component of a sequential frame the
      // decoder expects the end marker; another scan makes it fail, but only
      // once it has decoded the whole picture.
      if (!layout.scans.empty() && !layout.MultiScan()) return false;
      if (static_cast<int>(layout.scans.size()) >= kMaxScans) {
        layout.walkStopped = true;
        layout.streamEnd = n;
        return true;
      }
      scan.sosAt = at;
      scan.dataBegin = pos + len;
      scan.restartInterval = tables.restartInterval;
      std::uint64_t blocks = 0;
      for (int j = 0; j < scan.components; ++j) {
        const auto sj = static_cast<std::size_t>(j);
        const int c = scan.component[sj];
        // Slots above 3 hold no Huffman table (arithmetic slots, or ones the
        // scan does not use).
        if (scan.dcSlot[sj] <= 3) {
          scan.dcTable[sj] =
              RecordHuffman(tables, static_cast<std::size_t>(scan.dcSlot[sj]), layout);
        }
        if (scan.acSlot[sj] <= 3) {
          scan.acTable[sj] =
              RecordHuffman(tables, 4 + static_cast<std::size_t>(scan.acSlot[sj]), layout);
        }
        scan.quantTable[sj] =
            RecordQuant(tables, layout.comp[static_cast<std::size_t>(c)].quantSlot, layout);
        blocks += ComponentBlocks(layout, c);
      }
      const std::uint64_t most =
          blocks * (layout.Arithmetic() ? kMaxArithmeticBytesPerBlock : kMaxHuffmanBytesPerBlock);
      const std::size_t limit =
          most >= n - scan.dataBegin ? n : scan.dataBegin + static_cast<std::size_t>(most);
      bool cut = false;
      WalkEntropy(p, n, scan.dataBegin, limit, scan, cut);
      pos = scan.dataEnd;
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
      layout.sofAt = at;
      frameSeen = true;
    } else if (marker == 0xC4) {
      if (!ParseDht(p, pos + 2, segLen, tables)) return false;
    } else if (marker == 0xDB) {
      ParseDqt(p, pos + 2, segLen, tables, layout);
    } else if (marker == 0xDD) {
      // libjpeg refuses a DRI of any other length.
      if (segLen != 2) return false;
      tables.restartInterval = Be16(seg);
    } else if (!layout.scans.empty()) {
      // Application segments after the first scan are not read.
    } else if (marker == 0xE1 && segLen >= 6 && std::memcmp(seg, "Exif\0\0", 6) == 0) {
      if (!exifSeen) layout.exif = Span{pos + 2 + 6, segLen - 6};
      exifSeen = true;
    } else if (marker == 0xE2 && segLen >= 14 && std::memcmp(seg, "ICC_PROFILE\0", 12) == 0) {
      if (layout.iccChunks.size() < kMaxIccChunks) {
        layout.iccChunks.push_back(Span{pos + 2 + 12, segLen - 12});
      } else {
        layout.iccOverflow = true;
      }
    } else if (marker == 0xEE && segLen >= 12 && std::memcmp(seg, "Adobe", 5) == 0) {
      layout.adobe = true;
    }
    pos += len;
  }
}

std::vector<unsigned char> DecoderHeader(const unsigned char* p, const JpegLayout& l,
                                         std::size_t& sofHeightAt) {
  std::vector<unsigned char> out;
  if (l.scans.empty() || l.extraneousBytes || !l.segmentsComplete) return out;
  const std::size_t sos = l.scans.front().sosAt;
  out.reserve(4096);
  out.push_back(0xFF);
  out.push_back(0xD8);
  bool sof = false;
  for (const Segment& s : l.segments) {
    if (s.at > sos) break;
    if (s.length == 0 || !SegmentMattersToDecoder(s.marker)) continue;
    if (s.at == l.sofAt) {
      sof = true;
      sofHeightAt = out.size() + 2 + 2 + 1;  // marker, length, precision
    }
    out.insert(out.end(), p + s.at, p + s.End());
  }
  if (!sof) return {};
  return out;
}

}  // namespace decode
