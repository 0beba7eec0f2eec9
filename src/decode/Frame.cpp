// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/Frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "decode/LibjpegHeader.h"

namespace decode {
namespace {

// The frame as libjpeg read it up to the first scan, when one of our
// decoders takes it: sampling and quantisers, and for a sequential frame the
// order of the blocks in each MCU and where the data starts.
bool TakeFrame(const jpeg_decompress_struct& cinfo, std::size_t size, FrameKind kind, Frame& f) {
  const bool progressive = kind == FrameKind::kProgressive;
  if (cinfo.progressive_mode != (progressive ? TRUE : FALSE)) return false;
  if (cinfo.arith_code || cinfo.data_precision != 8) return false;
  if (cinfo.restart_interval != 0) return false;
  const bool grey = cinfo.num_components == 1 && cinfo.jpeg_color_space == JCS_GRAYSCALE;
  const bool ycc = cinfo.num_components == 3 && cinfo.jpeg_color_space == JCS_YCbCr;
  if (!grey && !ycc) return false;
  if (cinfo.image_width == 0 || cinfo.image_height == 0) return false;
  f.width = static_cast<int>(cinfo.image_width);
  f.height = static_cast<int>(cinfo.image_height);
  f.components = cinfo.num_components;
  for (int c = 0; c < f.components; ++c) {
    const jpeg_component_info& ci = cinfo.comp_info[c];
    FrameComponent& fc = f.comp[c];
    fc.h = grey ? 1 : ci.h_samp_factor;
    fc.v = grey ? 1 : ci.v_samp_factor;
    if (ci.quant_tbl_no < 0 || ci.quant_tbl_no >= NUM_QUANT_TBLS) return false;
    const JQUANT_TBL* q = cinfo.quant_tbl_ptrs[ci.quant_tbl_no];
    if (q == nullptr) return false;
    for (int i = 0; i < 64; ++i) fc.quant[i] = q->quantval[i];
  }
  if (ycc) {
    const FrameComponent& y = f.comp[0];
    if (y.h < 1 || y.h > 2 || y.v < 1 || y.v > 2) return false;
    for (int c = 1; c < 3; ++c) {
      if (f.comp[c].h != 1 || f.comp[c].v != 1) return false;
    }
  }
  if (progressive) return true;

  // One scan of every component, the whole band at once.
  if (cinfo.comps_in_scan != cinfo.num_components) return false;
  if (cinfo.Ss != 0 || cinfo.Se != 63 || cinfo.Ah != 0 || cinfo.Al != 0) return false;
  // The scan's component order is the order of the blocks in each MCU.
  int blocks = 0;
  for (int s = 0; s < cinfo.comps_in_scan; ++s) {
    const int c = cinfo.cur_comp_info[s]->component_index;
    if (c < 0 || c >= f.components) return false;
    for (int r = 0; r < f.comp[c].v; ++r) {
      for (int col = 0; col < f.comp[c].h; ++col) {
        if (blocks >= kMaxBlocksPerMcu) return false;
        f.blockComp[blocks] = static_cast<std::uint8_t>(c);
        f.blockRow[blocks] = static_cast<std::uint8_t>(r);
        f.blockCol[blocks] = static_cast<std::uint8_t>(col);
        ++blocks;
      }
    }
  }
  f.blocksPerMcu = blocks;
  f.entropyStart = size - cinfo.src->bytes_in_buffer;
  return f.entropyStart < size;
}

// The MCU grid and each component's blocks.
void SetGrid(Frame& f) {
  for (int c = 0; c < f.components; ++c) {
    f.hMax = std::max(f.hMax, f.comp[c].h);
    f.vMax = std::max(f.vMax, f.comp[c].v);
  }
  f.mcusX = (f.width + 8 * f.hMax - 1) / (8 * f.hMax);
  f.mcusY = (f.height + 8 * f.vMax - 1) / (8 * f.vMax);
  for (int c = 0; c < f.components; ++c) {
    FrameComponent& fc = f.comp[c];
    const auto w = static_cast<std::int64_t>(f.width);
    const auto h = static_cast<std::int64_t>(f.height);
    fc.blocksW = static_cast<int>((w * fc.h + 8 * f.hMax - 1) / (8 * f.hMax));
    fc.blocksH = static_cast<int>((h * fc.v + 8 * f.vMax - 1) / (8 * f.vMax));
    fc.gridW = f.mcusX * fc.h;
    fc.gridH = f.mcusY * fc.v;
  }
}

// The Huffman tables the scans use, as the walk found them in force.
void TakeTables(const unsigned char* jpeg, const JpegLayout& layout, Frame& f) {
  f.tables.reserve(layout.huffman.size());
  for (const HuffmanTable& t : layout.huffman) {
    HuffmanSpec spec;
    spec.counts = t.counts;
    std::memcpy(spec.symbols.data(), jpeg + t.symbolsAt, static_cast<std::size_t>(t.symbolCount));
    f.tables.push_back(spec);
  }
}

// The first scan's tables for each component of a sequential frame, where
// the walk and libjpeg's parser agree on the scan (its components in the
// order of the MCU's blocks, its data where libjpeg found it).
bool TakeSequentialTables(const JpegLayout& layout, Frame& f) {
  const ScanHeader& h = layout.scans.front();
  if (h.components != f.components || h.dataBegin != f.entropyStart) return false;
  int i = 0;
  for (int b = 0; b < f.blocksPerMcu; ++b) {
    const int c = f.blockComp[b];
    if (b > 0 && f.blockComp[b - 1] == c) continue;
    const auto si = static_cast<std::size_t>(i++);
    if (h.component[si] != c || h.dcTable[si] < 0 || h.acTable[si] < 0) return false;
    f.comp[c].dcTable = h.dcTable[si];
    f.comp[c].acTable = h.acTable[si];
  }
  return i == f.components;
}

// The scan script of a progressive frame, held to libjpeg's rules.
bool TakeScans(std::size_t size, const JpegLayout& layout, Frame& f) {
  // The marker stream to its end marker, as libjpeg reads it without a
  // warning: no stray bytes, nothing cut, not more scans than the
  // single-threaded decode takes.
  if (!layout.endMarker || layout.streamEnd > size || layout.extraneousBytes || layout.streamCut ||
      layout.walkStopped || !layout.segmentsComplete ||
      layout.scans.size() > static_cast<std::size_t>(kMaxScans)) {
    return false;
  }
  std::array<int, 3> ids{};
  for (int c = 0; c < f.components; ++c) {
    ids[c] = layout.comp[static_cast<std::size_t>(c)].id;
    for (int d = 0; d < c; ++d) {
      if (ids[d] == ids[c]) return false;
    }
  }
  // After the first scan only application segments, comments, tables and
  // scans; restart markers, new quantisers, DNL, DRI are not for this path.
  for (const Segment& seg : layout.segments) {
    if (seg.at <= layout.scans.front().sosAt) continue;
    const int m = seg.marker;
    if (!((m >= 0xE0 && m <= 0xEF) || m == 0xFE || m == 0xC4 || m == 0xDA)) return false;
  }

  // libjpeg's record of how many bits of each coefficient are known (-1: no
  // scan yet), which it checks every scan against.
  std::array<std::array<int, 64>, 3> bits{};
  for (auto& b : bits) b.fill(-1);
  for (const ScanHeader& h : layout.scans) {
    if (h.restartInterval != 0 || h.restartMarkers != 0) return false;
    // The data must end at a marker; fill bytes before a stuffed byte are
    // left to libjpeg.
    if (!h.endsAtMarker || h.fillBeforeStuffing) return false;
    ProgressiveScan s;
    const int ns = h.components;
    if (ns < 1 || ns > f.components) return false;
    s.count = ns;
    for (int i = 0; i < ns; ++i) {
      const auto si = static_cast<std::size_t>(i);
      s.comp[si] = h.component[si];
      s.dcTable[si] = h.dcTable[si];
      s.acTable[si] = h.acTable[si];
    }
    s.ss = h.ss;
    s.se = h.se;
    s.ah = h.ah;
    s.al = h.al;
    // What libjpeg refuses outright.
    const bool dcBand = s.ss == 0;
    if (dcBand ? s.se != 0 : (s.ss > s.se || s.se > 63 || ns != 1)) return false;
    if (s.ah != 0 && s.al != s.ah - 1) return false;
    if (s.al > 13) return false;
    // A table the scan decodes with must be there.
    for (int i = 0; i < ns; ++i) {
      if (dcBand ? (s.ah == 0 && s.dcTable[i] < 0) : s.acTable[i] < 0) return false;
    }
    // What it warns about: an AC scan before the DC one, a refinement that
    // does not continue from the bits already known.
    for (int i = 0; i < ns; ++i) {
      std::array<int, 64>& known = bits[s.comp[i]];
      if (!dcBand && known[0] < 0) return false;
      for (int k = s.ss; k <= s.se; ++k) {
        if (s.ah != std::max(known[k], 0)) return false;
        known[k] = s.al;
      }
    }
    s.begin = h.dataBegin;
    s.end = h.dataEnd;
    f.scans.push_back(s);
  }
  if (f.scans.empty()) return false;
  for (int c = 0; c < f.components; ++c) {
    for (int k = 0; k < kSmoothedCoefficients; ++k) {
      if (bits[c][k] != 0) return false;
    }
  }
  return true;
}

}  // namespace

bool ReadFrame(const unsigned char* jpeg, std::size_t size, const JpegLayout& layout,
               FrameKind kind, Frame& frame) {
  if (jpeg == nullptr || size < 4 || layout.scans.empty()) return false;
  const bool progressive = kind == FrameKind::kProgressive;
  const int marker = layout.frameMarker;
  if (progressive ? marker != 0xC2 : marker != 0xC0 && marker != 0xC1) return false;
  Frame f;
  if (!ReadHeaderQuietly(jpeg, size, [&](const jpeg_decompress_struct& cinfo) {
        return TakeFrame(cinfo, size, kind, f);
      })) {
    return false;
  }
  if (layout.width != f.width || layout.height != f.height || layout.components != f.components) {
    return false;
  }
  SetGrid(f);
  TakeTables(jpeg, layout, f);
  if (progressive ? !TakeScans(size, layout, f) : !TakeSequentialTables(layout, f)) {
    return false;
  }
  frame = std::move(f);
  return true;
}

bool ReadFrame(const unsigned char* jpeg, std::size_t size, FrameKind kind, Frame& frame) {
  JpegLayout layout;
  return jpeg != nullptr && ReadLayout(jpeg, size, layout) &&
         ReadFrame(jpeg, size, layout, kind, frame);
}

}  // namespace decode
