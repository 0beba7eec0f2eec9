// The facts of a single-scan baseline JPEG file that the split decoder needs:
// sampling, tables, where the entropy-coded data starts. Read with libjpeg's
// own header parser, so that a file libjpeg would warn about or treat
// differently never reaches the split decoder.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace decode {

struct HuffmanSpec {
  std::array<std::uint8_t, 17> counts{};  // counts[l]: codes of length l (1..16)
  std::array<std::uint8_t, 256> symbols{};
};

struct FrameComponent {
  int h = 1;  // sampling factors
  int v = 1;
  int dcTable = 0;
  int acTable = 0;
  std::array<std::uint16_t, 64> quant{};  // in natural (row-major) order
};

// The most blocks one MCU holds in the layouts the split decoder takes
// (4:2:0: four luma and two chroma blocks).
constexpr int kMaxBlocksPerMcu = 6;

struct BaselineFrame {
  int width = 0;
  int height = 0;
  int components = 0;  // 1 (grey) or 3 (YCbCr)
  std::array<FrameComponent, 3> comp{};
  std::array<HuffmanSpec, 4> dc{};
  std::array<HuffmanSpec, 4> ac{};
  int hMax = 1;
  int vMax = 1;
  int mcusX = 0;
  int mcusY = 0;
  int blocksPerMcu = 0;
  // For each block of an MCU, in coding order: its component and its place
  // (row and column) inside the component's part of the MCU.
  std::array<std::uint8_t, kMaxBlocksPerMcu> blockComp{};
  std::array<std::uint8_t, kMaxBlocksPerMcu> blockRow{};
  std::array<std::uint8_t, kMaxBlocksPerMcu> blockCol{};
  std::size_t entropyStart = 0;  // offset of the first entropy-coded byte

  // Blocks of component c in one MCU.
  int BlocksOf(int c) const { return components == 1 ? 1 : comp[c].h * comp[c].v; }
  std::uint64_t TotalBlocks() const {
    return static_cast<std::uint64_t>(mcusX) * static_cast<std::uint64_t>(mcusY) *
           static_cast<std::uint64_t>(blocksPerMcu);
  }
};

// True when jpeg[0, size) is an 8-bit sequential Huffman file with one
// interleaved scan of every component, no restart interval, in YCbCr (luma
// sampled 1 or 2 each way, chroma 1x1) or grey, whose header libjpeg reads
// without any warning. Fills frame then.
bool ReadBaselineFrame(const unsigned char* jpeg, std::size_t size, BaselineFrame& frame);

}  // namespace decode
