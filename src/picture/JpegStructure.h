// SPDX-License-Identifier: GPL-3.0-or-later
// What a JPEG file can justify -- its declared size, the decoder's memory and
// the decoder's work -- judged before a decode starts from the record of the
// marker walk (decode::ReadLayout: the frame, every scan with how much
// entropy-coded data it holds, where the stream ends).
#pragma once

#include <QByteArray>
#include <array>
#include <cstddef>
#include <cstdint>

#include "decode/JpegLayout.h"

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
// only after decoding all of them; the walk stops counting beyond it, and the
// bounds refuse the file.
constexpr int kMaxScans = decode::kMaxScans;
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

// Of that work, what scans spend coding again what earlier scans coded
// already: a scan that libjpeg reports as an inconsistent progression (and
// decodes all the same, overwriting or refining coefficients no scan should
// touch again), or a first pass over coefficients that had theirs. Real files
// have none; the files that have some are decoded by libjpeg alone, on one
// thread, at up to 24 ns a block of a first DC scan (a 24 MP picture whose
// first scan is repeated 100 times holds 7.2 GB of such work and took 1.35 s).
// This much costs about a tenth of a second, and holds one repeat of every
// scan of a 100 MP 4:2:0 picture.
constexpr std::uint64_t kMaxRepeatedScanWorkBytes = std::uint64_t{512} << 20;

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

// What a decode keeps and does, for the bounds on its memory and work.
struct DecodeCost {
  // The coefficients kept for the whole picture (bytes; 0 for a single
  // interleaved scan, decoded as it is read).
  std::uint64_t coefficientBytes = 0;
  // The coefficient bytes the decoded scans visit, weighted for arithmetic
  // coding, and of that the work of repeated scans (kMaxRepeatedScanWorkBytes).
  std::uint64_t scanWorkBytes = 0;
  std::uint64_t repeatedScanWorkBytes = 0;
};

// libjpeg's decode: it keeps every coefficient of a multi-scan file and decodes
// every scan, whatever the scale.
DecodeCost FullDecodeCost(const decode::JpegLayout& layout);
// A progressive decode that keeps coefficientBytes and decodes the DC scans
// and only the AC scans of the components in acKept (the parallel progressive
// decoder at a reduced scale, where some components show only their DC).
DecodeCost PartialDecodeCost(const decode::JpegLayout& layout, const std::array<bool, 4>& acKept,
                             std::uint64_t coefficientBytes);

// The bounds that hold whatever decodes the file, in order: scan count,
// declared size against the data, the 1/8 decode against maxImageBytes (bytes
// of RGB32 pixels). data are the bytes the layout was read from.
JpegVerdict CheckJpegStructure(const decode::JpegLayout& layout, const unsigned char* data,
                               std::uint64_t maxImageBytes);
// The bounds on a decode's memory and work: the coefficients it keeps, then
// its scans' work, each against its bound and the data's backing.
JpegVerdict CheckDecodeCost(const decode::JpegLayout& layout, const DecodeCost& cost);
// Both, for libjpeg's decode.
JpegVerdict CheckJpegBounds(const decode::JpegLayout& layout, const unsigned char* data,
                            std::uint64_t maxImageBytes);

// The coefficient buffer of a multi-scan decode, in bytes (0 for a single
// interleaved scan, which needs none).
std::uint64_t CoefficientBytes(const decode::JpegLayout& layout);
// The coefficient bytes the scans visit, summed over the scans and weighted
// for arithmetic coding (0 for a single interleaved Huffman scan).
std::uint64_t ScanWorkBytes(const decode::JpegLayout& layout);
// Of ScanWorkBytes, the work of the scans that code again what earlier scans
// coded (see kMaxRepeatedScanWorkBytes); 0 for a single scan.
std::uint64_t RepeatedScanWorkBytes(const decode::JpegLayout& layout);

// The ICC profile reassembled from the APP2 chunks the walk found; empty when
// there are none or they do not form one complete sequence.
QByteArray IccProfile(const unsigned char* data, const decode::JpegLayout& layout);
