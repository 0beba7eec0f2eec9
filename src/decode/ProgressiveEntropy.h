// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding one progressive JPEG on several threads. A scan cannot be entered
// in the middle: where a code starts depends on every code before it, and in
// a refinement scan also on which coefficients earlier scans made nonzero.
// So each scan is read twice. First an index pass, one job per scan, reads
// its codes band by band (a band: some MCU rows), keeping only each block's
// set of nonzero coefficients, and notes where each band starts (bit
// position, run of ended bands, DC predictions); an AC scan's pass follows
// the AC scan's pass before it of its component band by band. Then, as soon as
// every scan's pass has passed a band, one job decodes that band of every
// scan in turn into a coefficient store and transforms it at the scale.
// Last, the planes are upsampled and converted to colour in bands of rows.
//
// Only what ReadFrame accepts as progressive gets here; anything unexpected in the
// data (a code no table holds, a run of coefficients past the band, data that
// ends early or carries extra bytes, samples libjpeg would not merely clamp)
// gives false before the target is written, and the caller decodes the file
// with libjpeg instead.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "decode/Frame.h"
#include "decode/Kernels.h"
#include "decode/SplitEntropy.h"

namespace decode {

// Whether the progressive decoder takes this file at all.
bool ProgressiveDecodable(const unsigned char* jpeg, std::size_t size);

// What ProgressiveDecodePicture keeps at 1/denominator, known before it
// decodes: which components keep every coefficient (the others only their DC,
// and their AC scans are left out), and the bytes of its coefficient store.
struct ProgressivePlan {
  std::array<bool, 3> full{};
  std::uint64_t storeBytes = 0;
};
// False when the decoder would not take the file at that scale (it would
// decline before decoding); out is filled otherwise. layout is the record of
// the marker walk over these bytes.
bool PlanProgressiveDecode(const unsigned char* jpeg, std::size_t size, const JpegLayout& layout,
                           int denominator, ProgressivePlan& out);

// The picture at 1/denominator (1, 2, 4 or 8) into target (B, G, R, 0xFF), on
// at most `threads` tasks of run at a time. layout, when given, is the record
// of the marker walk over these bytes (the bytes are walked otherwise).
bool ProgressiveDecodePicture(const unsigned char* jpeg, std::size_t size, int denominator,
                              const PixelTarget& target, int threads, const RunTasks& run,
                              const JpegLayout* layout = nullptr);

// The quantised coefficients, for the tests: coefficients[c] holds component
// c's blocks row by row over its MCU grid (gridW by gridH blocks), 64 each in
// natural order. kernels: the table whose copy of the scan loops runs
// (Kernels() when null).
bool ProgressiveCoefficients(const unsigned char* jpeg, std::size_t size, int threads,
                             const RunTasks& run, Frame& frame,
                             std::vector<std::vector<std::int16_t>>& coefficients,
                             const DecodeKernels* kernels = nullptr);

// The entropy-coded bytes of each scan, for the benchmark's report.
std::vector<std::size_t> ProgressiveScanBytes(const unsigned char* jpeg, std::size_t size);

}  // namespace decode
