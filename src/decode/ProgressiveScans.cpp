#include "decode/ProgressiveScans.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "decode/JpegLayout.h"

namespace decode {
namespace {

// As many scans as TurboJPEG's scan limit lets the single-threaded decode
// take; a file with more is refused there.
constexpr int kMaxScans = 500;
// libjpeg smooths blocks while any of the first this many coefficients (in
// zigzag order) of a component is not known to its last bit at the end.
constexpr int kSmoothedCoefficients = 10;

struct QuietErrors {
  jpeg_error_mgr mgr{};
  std::jmp_buf jump{};
  int warnings = 0;
};

[[noreturn]] void ExitOnError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<QuietErrors*>(cinfo->err)->jump, 1);
}

void CountWarning(j_common_ptr cinfo, int level) {
  if (level < 0) reinterpret_cast<QuietErrors*>(cinfo->err)->warnings++;
}

void Silent(j_common_ptr) {}

struct TableSlots {
  std::array<int, 4> dc{-1, -1, -1, -1};  // index into the frame's tables
  std::array<int, 4> ac{-1, -1, -1, -1};
};

void CopyTable(const JHUFF_TBL* table, std::vector<HuffmanSpec>& tables, int& slot) {
  if (table == nullptr) return;
  HuffmanSpec spec;
  for (int l = 0; l <= 16; ++l) spec.counts[l] = table->bits[l];
  for (int i = 0; i < 256; ++i) spec.symbols[i] = table->huffval[i];
  slot = static_cast<int>(tables.size());
  tables.push_back(spec);
}

// Everything that touches the decompress struct, between setjmp and the jump
// libjpeg takes on an error, with no objects that need destructors.
bool ReadHeader(jpeg_decompress_struct& cinfo, QuietErrors& errors, const unsigned char* jpeg,
                std::size_t size, ProgressiveFrame& f, TableSlots& slots) {
  if (setjmp(errors.jump) != 0) return false;
  jpeg_mem_src(&cinfo, jpeg, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return false;
  if (errors.warnings != 0) return false;
  if (!cinfo.progressive_mode || cinfo.arith_code || cinfo.data_precision != 8) return false;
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
    ProgressiveComponent& pc = f.comp[c];
    pc.h = grey ? 1 : ci.h_samp_factor;
    pc.v = grey ? 1 : ci.v_samp_factor;
    if (ci.quant_tbl_no < 0 || ci.quant_tbl_no >= NUM_QUANT_TBLS) return false;
    const JQUANT_TBL* q = cinfo.quant_tbl_ptrs[ci.quant_tbl_no];
    if (q == nullptr) return false;
    for (int i = 0; i < 64; ++i) pc.quant[i] = q->quantval[i];
  }
  if (ycc) {
    if (f.comp[0].h > 2 || f.comp[0].v > 2) return false;
    for (int c = 1; c < 3; ++c) {
      if (f.comp[c].h != 1 || f.comp[c].v != 1) return false;
    }
  }
  for (int t = 0; t < NUM_HUFF_TBLS; ++t) {
    CopyTable(cinfo.dc_huff_tbl_ptrs[t], f.tables, slots.dc[t]);
    CopyTable(cinfo.ac_huff_tbl_ptrs[t], f.tables, slots.ac[t]);
  }
  return true;
}

// A DHT segment's tables, as libjpeg reads them: each definition exactly fills
// the segment, at most 256 symbols, slots 0 to 3.
bool ReadDht(const unsigned char* seg, std::size_t len, std::vector<HuffmanSpec>& tables,
             TableSlots& slots) {
  std::size_t at = 0;
  while (at < len) {
    if (len - at < 17) return false;
    const int cls = seg[at] >> 4;
    const int slot = seg[at] & 0x0F;
    if (cls > 1 || slot > 3) return false;
    HuffmanSpec spec;
    int total = 0;
    for (int l = 1; l <= 16; ++l) {
      spec.counts[l] = seg[at + static_cast<std::size_t>(l)];
      total += spec.counts[l];
    }
    if (total > 256 || len - at - 17 < static_cast<std::size_t>(total)) return false;
    std::memcpy(spec.symbols.data(), seg + at + 17, static_cast<std::size_t>(total));
    (cls == 0 ? slots.dc : slots.ac)[slot] = static_cast<int>(tables.size());
    tables.push_back(spec);
    at += 17 + static_cast<std::size_t>(total);
  }
  return true;
}

// The offset of the marker that ends entropy-coded data starting at pos; n
// when there is none, or when fill bytes make libjpeg read a stuffed data
// byte where this walk sees a marker.
std::size_t DataEnd(const unsigned char* p, std::size_t n, std::size_t pos) {
  while (pos < n) {
    const void* hit = std::memchr(p + pos, 0xFF, n - pos);
    if (hit == nullptr) return n;
    pos = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - p);
    if (pos + 1 >= n) return n;
    if (p[pos + 1] == 0x00) {
      pos += 2;
      continue;
    }
    std::size_t m = pos + 1;
    while (m < n && p[m] == 0xFF) ++m;
    if (m >= n || p[m] == 0x00) return n;
    return pos;
  }
  return n;
}

}  // namespace

bool ReadProgressiveFrame(const unsigned char* jpeg, std::size_t size, ProgressiveFrame& frame) {
  if (jpeg == nullptr || size < 4) return false;
  JpegLayout layout;
  if (!ReadLayout(jpeg, size, layout) || layout.frameMarker != 0xC2) return false;
  ProgressiveFrame f;
  TableSlots slots;
  {
    jpeg_decompress_struct cinfo{};
    QuietErrors errors;
    cinfo.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = ExitOnError;
    errors.mgr.emit_message = CountWarning;
    errors.mgr.output_message = Silent;
    jpeg_create_decompress(&cinfo);
    const bool ok = ReadHeader(cinfo, errors, jpeg, size, f, slots);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) return false;
  }
  if (layout.width != f.width || layout.height != f.height || layout.components != f.components) {
    return false;
  }
  std::array<int, 3> ids{};
  for (int c = 0; c < f.components; ++c) {
    ids[c] = layout.comp[static_cast<std::size_t>(c)].id;
    for (int d = 0; d < c; ++d) {
      if (ids[d] == ids[c]) return false;
    }
  }
  for (int c = 0; c < f.components; ++c) {
    f.hMax = std::max(f.hMax, f.comp[c].h);
    f.vMax = std::max(f.vMax, f.comp[c].v);
  }
  f.mcusX = (f.width + 8 * f.hMax - 1) / (8 * f.hMax);
  f.mcusY = (f.height + 8 * f.vMax - 1) / (8 * f.vMax);
  for (int c = 0; c < f.components; ++c) {
    ProgressiveComponent& pc = f.comp[c];
    const auto w = static_cast<std::int64_t>(f.width);
    const auto h = static_cast<std::int64_t>(f.height);
    pc.blocksW = static_cast<int>((w * pc.h + 8 * f.hMax - 1) / (8 * f.hMax));
    pc.blocksH = static_cast<int>((h * pc.v + 8 * f.vMax - 1) / (8 * f.vMax));
    pc.gridW = f.mcusX * pc.h;
    pc.gridH = f.mcusY * pc.v;
  }

  // libjpeg's record of how many bits of each coefficient are known (-1: no
  // scan yet), which it checks every scan against.
  std::array<std::array<int, 64>, 3> bits{};
  for (auto& b : bits) b.fill(-1);
  std::size_t pos = layout.sosOffset;
  for (;;) {
    if (pos >= size || jpeg[pos] != 0xFF) return false;
    while (pos < size && jpeg[pos] == 0xFF) ++pos;
    if (pos >= size) return false;
    const int marker = jpeg[pos++];
    if (marker == 0xD9) break;
    if ((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE || marker == 0xC4 || marker == 0xDA) {
      if (size - pos < 2) return false;
      const std::size_t len = static_cast<std::size_t>(Be16(jpeg + pos));
      if (len < 2 || len > size - pos) return false;
      const unsigned char* seg = jpeg + pos + 2;
      pos += len;
      if (marker == 0xC4) {
        if (!ReadDht(seg, len - 2, f.tables, slots)) return false;
        continue;
      }
      if (marker != 0xDA) continue;
      if (f.scans.size() >= static_cast<std::size_t>(kMaxScans)) return false;
      ProgressiveScan s;
      const int ns = len >= 3 ? seg[0] : 0;
      if (ns < 1 || ns > f.components || len != 6 + 2 * static_cast<std::size_t>(ns)) return false;
      s.count = ns;
      for (int i = 0; i < ns; ++i) {
        const int id = seg[1 + 2 * i];
        int index = -1;
        for (int c = 0; c < f.components; ++c) {
          if (ids[c] == id) index = c;
        }
        if (index < 0) return false;
        for (int j = 0; j < i; ++j) {
          if (s.comp[j] == index) return false;
        }
        s.comp[i] = index;
        const int dcSlot = seg[2 + 2 * i] >> 4;
        const int acSlot = seg[2 + 2 * i] & 0x0F;
        if (dcSlot > 3 || acSlot > 3) return false;
        s.dcTable[i] = slots.dc[dcSlot];
        s.acTable[i] = slots.ac[acSlot];
      }
      const unsigned char* tail = seg + 1 + 2 * ns;
      s.ss = tail[0];
      s.se = tail[1];
      s.ah = tail[2] >> 4;
      s.al = tail[2] & 0x0F;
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
      s.begin = pos;
      s.end = DataEnd(jpeg, size, pos);
      if (s.end >= size) return false;
      pos = s.end;
      f.scans.push_back(s);
      continue;
    }
    // Restart markers, new quantisers or frames, DNL, DRI: not for this path.
    return false;
  }
  if (f.scans.empty()) return false;
  for (int c = 0; c < f.components; ++c) {
    for (int k = 0; k < kSmoothedCoefficients; ++k) {
      if (bits[c][k] != 0) return false;
    }
  }
  frame = std::move(f);
  return true;
}

}  // namespace decode
