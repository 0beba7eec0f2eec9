// The scan script of a progressive Huffman JPEG file, as the parallel
// progressive decoder needs it: the frame (sampling, quantisers, block grids),
// every scan's components, spectral band and approximation bits, the Huffman
// tables in force for it and where its entropy-coded bytes lie. The header up
// to the first scan is read by libjpeg's own parser, so a file whose header
// libjpeg warns about or reads differently never gets here; the scans and
// tables come from the marker walk's record (JpegLayout), held to libjpeg's
// rules for a scan script that it decodes without a warning. Anything else (restart intervals,
// tables of quantisers after the first scan, a refinement before its first pass, more scans than
// the single-threaded decode takes, block smoothing) refuses the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "decode/BaselineFrame.h"
#include "decode/JpegLayout.h"

namespace decode {

struct ProgressiveComponent {
  int h = 1;  // sampling factors (1 and 1 for a grey picture)
  int v = 1;
  int blocksW = 0;  // blocks holding the component's samples
  int blocksH = 0;
  int gridW = 0;  // blocks of the MCU grid (a multiple of h and v)
  int gridH = 0;
  std::array<std::uint16_t, 64> quant{};  // natural order
};

struct ProgressiveScan {
  int count = 0;                 // components in the scan (more than 1: DC only)
  std::array<int, 3> comp{};     // frame component index, in coding order
  std::array<int, 3> dcTable{};  // index into ProgressiveFrame::tables, -1 if unused
  std::array<int, 3> acTable{};  // likewise
  int ss = 0, se = 0, ah = 0, al = 0;
  std::size_t begin = 0;  // the first entropy-coded byte
  std::size_t end = 0;    // the marker after the data
};

struct ProgressiveFrame {
  int width = 0;
  int height = 0;
  int components = 0;  // 1 (grey) or 3 (YCbCr)
  int hMax = 1;
  int vMax = 1;
  int mcusX = 0;  // MCUs of an interleaved scan
  int mcusY = 0;
  std::array<ProgressiveComponent, 3> comp{};
  // Every Huffman table definition in the file, in order; scans point here.
  std::vector<HuffmanSpec> tables;
  std::vector<ProgressiveScan> scans;
};

// True when jpeg[0, size) is an 8-bit progressive Huffman file, YCbCr with
// luma sampled 1 or 2 each way and chroma 1x1, or grey, without restart
// interval, whose scans libjpeg decodes without a warning as far as the scan
// headers and the marker stream tell, ending in EOI. Fills frame then.
bool ReadProgressiveFrame(const unsigned char* jpeg, std::size_t size, ProgressiveFrame& frame);
// The same from the record of the marker walk over these bytes.
bool ReadProgressiveFrame(const unsigned char* jpeg, std::size_t size, const JpegLayout& layout,
                          ProgressiveFrame& frame);

}  // namespace decode
