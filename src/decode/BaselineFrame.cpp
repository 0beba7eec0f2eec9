/*
 * Decides from a JPEG's header whether the split decoder can take the image, and if so collects
 * what it needs. libjpeg parses the header, and TakeFrame checks it and copies the sizes, tables
 * and block order while the decompressor is at hand. The result holds copies of the tables, and
 * the caller's frame changes only on success.
 */
#include "decode/BaselineFrame.h"

#include <cstdio>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "decode/LibjpegHeader.h"

namespace decode {
namespace {

bool CopyHuffman(const JHUFF_TBL* table, HuffmanSpec& out) {
  if (table == nullptr) return false;
  for (int l = 0; l <= 16; ++l) out.counts[l] = table->bits[l];
  for (int i = 0; i < 256; ++i) out.symbols[i] = table->huffval[i];
  return true;
}

// The frame as libjpeg read it, when the split decoder takes it.
bool TakeFrame(const jpeg_decompress_struct& cinfo, std::size_t size, BaselineFrame& f) {
  if (cinfo.progressive_mode || cinfo.arith_code || cinfo.data_precision != 8) return false;
  if (cinfo.restart_interval != 0) return false;
  // All components must share one scan, and that scan must carry all 64 coefficients at full
  // precision.
  if (cinfo.comps_in_scan != cinfo.num_components) return false;
  if (cinfo.Ss != 0 || cinfo.Se != 63 || cinfo.Ah != 0 || cinfo.Al != 0) return false;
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
    // A scan of a single component has one block per MCU whatever sampling factors the file
    // states, so grey counts as 1x1.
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
  // Chroma is 1x1 here, so the first component's factors are the largest ones.
  f.hMax = f.comp[0].h;
  f.vMax = f.comp[0].v;

  // The scan's component order is the order of the blocks in each MCU.
  int blocks = 0;
  for (int s = 0; s < cinfo.comps_in_scan; ++s) {
    const jpeg_component_info* ci = cinfo.cur_comp_info[s];
    const int c = ci->component_index;
    if (c < 0 || c >= f.components) return false;
    if (ci->dc_tbl_no < 0 || ci->dc_tbl_no > 3 || ci->ac_tbl_no < 0 || ci->ac_tbl_no > 3) {
      return false;
    }
    f.comp[c].dcTable = ci->dc_tbl_no;
    f.comp[c].acTable = ci->ac_tbl_no;
    // Components that share a table number copy the same table again, which changes nothing. A
    // table the header did not supply is null and rejects the frame.
    if (!CopyHuffman(cinfo.dc_huff_tbl_ptrs[ci->dc_tbl_no], f.dc[ci->dc_tbl_no])) return false;
    if (!CopyHuffman(cinfo.ac_huff_tbl_ptrs[ci->ac_tbl_no], f.ac[ci->ac_tbl_no])) return false;
    // Blocks run row by row within a component. With 2x2 luma first in the scan, its blocks are
    // (0,0), (0,1), (1,0) and (1,1), followed by one for each chroma component, six in all.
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
  // Rounded up, so a partly filled MCU at the edge counts: a width of 100 with hMax 2 gives (100 +
  // 15) / 16 = 7.
  f.mcusX = static_cast<int>((cinfo.image_width + 8 * f.hMax - 1) / (8 * f.hMax));
  f.mcusY = static_cast<int>((cinfo.image_height + 8 * f.vMax - 1) / (8 * f.vMax));
  // The bytes libjpeg has not yet consumed are the scan's data: 400 left of 1000 puts the start at
  // 600. This needs the source to cover exactly the size bytes passed in. A header with nothing
  // after it is refused.
  f.entropyStart = size - cinfo.src->bytes_in_buffer;
  return f.entropyStart < size;
}

}  // namespace

bool ReadBaselineFrame(const unsigned char* jpeg, std::size_t size, BaselineFrame& frame) {
  if (jpeg == nullptr || size < 4) return false;
  // Filled locally because TakeFrame may give up halfway.
  BaselineFrame f;
  if (!ReadHeaderQuietly(jpeg, size, [&](const jpeg_decompress_struct& cinfo) {
        return TakeFrame(cinfo, size, f);
      })) {
    return false;
  }
  frame = f;
  return true;
}

}  // namespace decode
