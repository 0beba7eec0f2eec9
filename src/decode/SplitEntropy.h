// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding one baseline JPEG without restart markers on several threads.
// The entropy-coded data is cut into chunks, one a thread. Each thread
// decodes from its chunk's start with a guessed place in the MCU (Huffman
// codes fall into step by themselves after a few code words), then runs on
// past its chunk's end until its decoding is in step with the next chunk's:
// the same bit position at the start of a block with the same place in the
// MCU. From there on the next chunk's blocks are the true ones; the blocks
// before are dropped. The DC differences become values in one prefix pass,
// then the threads reconstruct bands of the picture.
//
// Anything unexpected (a code no table holds in the true decoding, a chunk
// that never comes into step, data that ends early or carries extra bytes,
// a block count that does not add up) gives false, and the caller decodes the
// file with libjpeg instead: a bad file never shows a wrong picture.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "decode/Frame.h"
#include "decode/Plan.h"
#include "decode/WorkerPool.h"

namespace decode {

struct SplitOptions {
  int threads = 1;  // threads the tasks run on
  // Chunks of entropy data per thread (at most kMaxChunks in all): with more
  // than one, a thread that finishes early takes another chunk, so the
  // slowest thread (a busy core, denser data) holds the others up less.
  int chunksPerThread = 2;
  // Data shorter than this per chunk is cut into fewer chunks (bytes).
  std::size_t minChunkBytes = std::size_t{64} << 10;
};

constexpr int kMaxChunks = 16;

// The steps of one split decode, for the benchmarks' per-phase figures.
enum class SplitPhase { kHeader, kScan, kDecode, kSync, kCombine, kTransform, kColour, kCount };

struct SplitStats {
  int chunks = 0;
  // For chunks 1..chunks-1: the data bits its own decoding ran from the
  // chunk's start before the left neighbour's decoding was in step with it.
  std::array<std::uint64_t, kMaxChunks> syncBits{};
  // Per phase: wall-clock time from its start to its end, the processor time
  // of all its tasks together, and the longest task's processor time (ns).
  struct Phase {
    std::uint64_t wallNs = 0;
    std::uint64_t cpuNs = 0;
    std::uint64_t maxTaskNs = 0;
    int tasks = 0;
  };
  std::array<Phase, static_cast<int>(SplitPhase::kCount)> phases{};
};

// Whether the split decoder takes this file at all (see ReadFrame).
bool SplitDecodable(const unsigned char* jpeg, std::size_t size);

// The picture at 1/denominator into target. layout, when given, is the record
// of the marker walk over these bytes (the bytes are walked otherwise, which
// costs a pass over the data).
bool SplitDecodePicture(const unsigned char* jpeg, std::size_t size, int denominator,
                        const PixelTarget& target, const SplitOptions& options, const RunTasks& run,
                        SplitStats* stats = nullptr, const JpegLayout* layout = nullptr);

// The quantised coefficients, for the tests: coefficients[c] holds component
// c's blocks row by row over its whole MCU grid (mcusX * h by mcusY * v blocks,
// one block for grey), 64 each in natural order.
bool SplitCoefficients(const unsigned char* jpeg, std::size_t size, const SplitOptions& options,
                       const RunTasks& run, Frame& frame,
                       std::vector<std::vector<std::int16_t>>& coefficients,
                       SplitStats* stats = nullptr);

}  // namespace decode
