// The marker structure of a JPEG stream, read without decoding anything: the
// frame, every scan with how much entropy-coded data it holds, and where the
// stream ends. What a file can justify -- its declared size, the decoder's
// memory and the decoder's work -- is judged from this before a decode starts.
#pragma once

#include <QByteArray>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct JpegScanInfo {
  int components = 0;                   // components in the scan, 1 to 4
  std::array<int, 4> component{};       // their indexes in the frame
  int ss = 0, se = 63, ah = 0, al = 0;  // spectral band and successive approximation
  // Entropy-coded bytes the scan holds (a stuffed FF 00 counts once; fill
  // bytes, restart markers and the marker that ends the scan are not counted).
  std::uint64_t dataBytes = 0;
  // Of those, bytes 0x00 that stand directly before a marker (a restart marker
  // or the marker ending the scan).
  std::uint64_t trailingZeroBytes = 0;
  // Bits of all-zero data that the scan's Huffman tables need to produce one
  // 8x8 block (at least 1); see ZeroModeBits in the .cpp.
  int zeroModeBits = 1;
  // The fewest bits any block of the scan can take: its shortest DC code plus
  // its shortest AC code (at least 1).
  int minBitsPerBlock = 1;
  std::size_t begin = 0;  // offset of the first entropy-coded byte
  std::size_t end = 0;    // offset of the marker that ends the scan's data
};

struct JpegLayout {
  int frameMarker = 0;  // SOFn marker byte
  int width = 0;
  int height = 0;
  int components = 0;
  std::array<int, 4> componentId{};
  std::array<int, 4> hSamp{};
  std::array<int, 4> vSamp{};
  int orientation = 1;  // EXIF orientation, 1 when absent or unreadable
  bool adobe = false;   // an Adobe APP14 segment was present
  QByteArray icc;       // the ICC profile reassembled from its APP2 chunks
  std::vector<JpegScanInfo> scans;
  // Offset just past the first end-of-image marker, or the length of the data
  // when there is none: the decoder never reads beyond it.
  std::size_t streamEnd = 0;
  bool endMarker = false;  // an end-of-image marker was found
  // Bytes the decoder skips with a warning (stray bytes where a marker must
  // begin).
  bool extraneousBytes = false;
  bool walkStopped = false;  // more scans than kMaxScans: the walk gave up counting
  // A scan held more data than its blocks could ever use; the stream ends
  // there for the decoder (which then warns of a premature end), so neither the
  // walk nor the decoder reads through the rest.
  bool streamCut = false;

  bool Arithmetic() const { return frameMarker >= 0xC9 && frameMarker <= 0xCF; }
  bool Progressive() const {
    return frameMarker == 0xC2 || frameMarker == 0xC6 || frameMarker == 0xCA || frameMarker == 0xCE;
  }
  // Whether the decoder keeps the coefficients of the whole picture: it does
  // for progressive files and for files whose first scan lacks a component.
  bool MultiScan() const {
    return Progressive() || (!scans.empty() && scans.front().components < components);
  }
};

// What the bounds say about a layout.
enum class JpegVerdict {
  kAccepted,
  kTooManyScans,          // more scans than the decoder itself accepts
  kSizeAbsurd,            // more blocks than the entropy-coded data can hold
  kImageTooLarge,         // even the 1/8 decode exceeds the image bound
  kCoefficientsTooLarge,  // the coefficient buffer exceeds its bound or the data's backing
  kScanWorkTooLarge,      // the coefficient work summed over the scans exceeds its bound
};

namespace jpeg_bounds {

// TurboJPEG refuses a file with more scans than this (TJFLAG_LIMITSCANS), but
// only after decoding all of them; the walk refuses it before.
constexpr int kMaxScans = 500;
// Bytes of one 8x8 block of DCT coefficients held by a multi-scan decode.
constexpr std::uint64_t kCoefficientBytesPerBlock = 64 * sizeof(short);
// Bound on the coefficient buffer of a multi-scan decode (bytes). A 100 MP
// camera picture (12288 x 8192) needs 302 MB in 4:2:0 and 604 MB in 4:4:4.
constexpr std::uint64_t kMaxCoefficientBytes = std::uint64_t{1} << 30;
// Bound on the coefficient bytes that the scans visit, summed over the scans
// (each scan visits every block of the components it codes; arithmetic-coded
// scans are weighted by kArithmeticScanWeight). The same 100 MP picture made
// with the usual ten-scan progression visits 1.61 GB (4:2:0) or 2.82 GB
// (4:4:4); the bound is about three times the larger.
constexpr std::uint64_t kMaxScanWorkBytes = std::uint64_t{8} << 30;
// Below these amounts a multi-scan file needs no data to justify its
// coefficient buffer or its scans' work (bytes): 256 MiB hold an 89 MP 4:2:0
// or a 45 MP 4:4:4 picture; 1 GiB of work is the ten-scan progression of
// about 65 MP in 4:2:0. Such a decode costs well under a second.
constexpr std::uint64_t kFreeCoefficientBytes = std::uint64_t{256} << 20;
constexpr std::uint64_t kFreeScanWorkBytes = std::uint64_t{1} << 30;
// Beyond them the data must pay: one byte of entropy-coded data per block of
// the coefficient buffer (128 coefficient bytes), and one bit per block that
// a scan visits (1024 bytes of work). Real photos carry 4 to 30 bytes per
// block; a 100 MP 4:4:4 progressive photo (604 MB, 2.82 GB of work) needs
// 4.7 MB, where such photos hold 30 MB and more.
constexpr std::uint64_t kCoefficientBytesPerDataByte = kCoefficientBytesPerBlock;
constexpr std::uint64_t kScanWorkBytesPerDataByte = 8 * kCoefficientBytesPerBlock;
// Beyond this many 8x8 blocks of the full-resolution component (a 256 MP
// picture; the largest camera pictures have 100 MP) a declared size must be
// paid for with a byte of data per block. Real photos carry 4 to 30 bytes per
// block, stitched panoramas of a gigapixel and more included; a hostile file
// no longer buys seconds of decoding with a few bits a block.
constexpr std::uint64_t kFreeBlocks = 4'000'000;

// An arithmetic-coded progressive scan costs the decoder about this many times
// a Huffman scan of the same blocks (17.5 against 7.7 ns per block in scans
// that hold next to nothing).
constexpr std::uint64_t kArithmeticScanWeight = 2;
// An arithmetic-coded sequential scan decodes every coefficient of every block,
// from the zeros it feeds itself once the data ends: up to 2.7 us a block with
// data made to cost (fuzzing found a 197 KB file that took 3 s a decode). Such
// a block counts as this many visits of an empty Huffman scan.
constexpr std::uint64_t kArithmeticSequentialWeight = 16;

}  // namespace jpeg_bounds

// Walks the marker segments from SOI through every scan up to the first EOI.
// False when the data cannot be a picture the decoder reads: no SOI, a malformed
// segment, no frame or no scan before the data ends, a second frame, a second
// scan after one that held all components of a sequential frame.
bool ReadJpegLayout(const unsigned char* data, std::size_t length, JpegLayout& layout);

// The bounds in order: scan count, declared size against the data, the 1/8
// decode against maxImageBytes (bytes of RGB32 pixels), the coefficient buffer
// and the scans' work. data and length are those the layout was read from.
JpegVerdict CheckJpegBounds(const JpegLayout& layout, const unsigned char* data,
                            std::uint64_t maxImageBytes);

// The coefficient buffer of a multi-scan decode, in bytes (0 for a single
// interleaved scan, which needs none).
std::uint64_t CoefficientBytes(const JpegLayout& layout);
// The coefficient bytes the scans visit, summed over the scans and weighted
// for arithmetic coding (0 for a single interleaved Huffman scan).
std::uint64_t ScanWorkBytes(const JpegLayout& layout);
