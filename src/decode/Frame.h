// SPDX-License-Identifier: GPL-3.0-or-later
// The frame and the tables of a JPEG file as our own entropy decoders need
// them, read once for both: the sampling, quantisers and block grids, the
// Huffman tables and every scan (its components, spectral band, approximation
// bits, tables and where its entropy-coded bytes lie). The header up to the
// first scan is read by libjpeg's own parser, so that a file whose header
// libjpeg warns about or reads differently never gets here; the scans and
// tables come from the marker walk's record (JpegLayout), held to libjpeg's
// rules for a scan script it decodes without a warning.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "decode/JpegLayout.h"

namespace decode {

struct HuffmanSpec {
  std::array<std::uint8_t, 17> counts{};  // counts[l]: codes of length l (1..16)
  std::array<std::uint8_t, 256> symbols{};
};

struct FrameComponent {
  int h = 1;  // sampling factors (1 and 1 for a grey picture)
  int v = 1;
  int blocksW = 0;  // blocks holding the component's samples
  int blocksH = 0;
  int gridW = 0;  // blocks of the MCU grid (a multiple of h and v)
  int gridH = 0;
  // A sequential frame's tables of the component: indexes into Frame::tables.
  int dcTable = -1;
  int acTable = -1;
  std::array<std::uint16_t, 64> quant{};  // in natural (row-major) order
};

struct ProgressiveScan {
  int count = 0;                 // components in the scan (more than 1: DC only)
  std::array<int, 3> comp{};     // frame component index, in coding order
  std::array<int, 3> dcTable{};  // index into Frame::tables, -1 if unused
  std::array<int, 3> acTable{};  // likewise
  int ss = 0, se = 0, ah = 0, al = 0;
  std::size_t begin = 0;  // the first entropy-coded byte
  std::size_t end = 0;    // the marker after the data
};

// libjpeg smooths blocks while any of the first this many coefficients (in
// zigzag order) of a component is not known to its last bit at the end of a
// progressive file; our decoders and the 1/8 path leave such files to it.
constexpr int kSmoothedCoefficients = 10;

// The most blocks one MCU holds in the sequential layouts taken (4:2:0: four
// luma and two chroma blocks).
constexpr int kMaxBlocksPerMcu = 6;

// What ReadFrame takes: one interleaved sequential Huffman scan of every
// component without restart interval (the split decoder), or a progressive
// Huffman scan script (the progressive decoder).
enum class FrameKind { kSequential, kProgressive };

struct Frame {
  int width = 0;
  int height = 0;
  int components = 0;  // 1 (grey) or 3 (YCbCr)
  int hMax = 1;
  int vMax = 1;
  int mcusX = 0;  // MCUs of an interleaved scan
  int mcusY = 0;
  std::array<FrameComponent, 3> comp{};
  // The Huffman table definitions the scans use, as the walk found them in
  // force; the scans and a sequential frame's components point here.
  std::vector<HuffmanSpec> tables;

  // Sequential frames: for each block of an MCU, in coding order, its
  // component and its place (row and column) inside the component's part of
  // the MCU, and where the entropy-coded data starts.
  int blocksPerMcu = 0;
  std::array<std::uint8_t, kMaxBlocksPerMcu> blockComp{};
  std::array<std::uint8_t, kMaxBlocksPerMcu> blockRow{};
  std::array<std::uint8_t, kMaxBlocksPerMcu> blockCol{};
  std::size_t entropyStart = 0;

  // Progressive frames: every scan, in file order.
  std::vector<ProgressiveScan> scans;

  // Blocks of component c in one MCU.
  int BlocksOf(int c) const { return components == 1 ? 1 : comp[c].h * comp[c].v; }
  std::uint64_t TotalBlocks() const {
    return static_cast<std::uint64_t>(mcusX) * static_cast<std::uint64_t>(mcusY) *
           static_cast<std::uint64_t>(blocksPerMcu);
  }
};

// True when jpeg[0, size) is an 8-bit Huffman file of the given kind, YCbCr
// with luma sampled 1 or 2 each way and chroma 1x1, or grey, without restart
// interval, whose header libjpeg reads without a warning and, for a
// progressive file, whose scans libjpeg decodes without a warning as far as
// the scan headers and the marker stream tell, ending in EOI. layout is the
// marker walk's record of these bytes. Fills frame then.
bool ReadFrame(const unsigned char* jpeg, std::size_t size, const JpegLayout& layout,
               FrameKind kind, Frame& frame);
// The same, walking the bytes first.
bool ReadFrame(const unsigned char* jpeg, std::size_t size, FrameKind kind, Frame& frame);

}  // namespace decode
