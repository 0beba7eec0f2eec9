// Decoding one progressive JPEG on several threads. Each scan is decoded by
// one thread from its own bytes into a coefficient store shared by all scans;
// scans run at the same time as a wavefront: each waits, block row by block
// row, until the scan before it of the same component has passed the row (so
// no two scans touch a block at once), and scans of other components do not
// wait for it. Bands of MCU rows are reconstructed (inverse transform at the
// scale) as soon as every scan has passed them, then upsampled and converted
// to colour.
//
// Only what ReadProgressiveFrame accepts gets here; anything unexpected in the
// data (a code no table holds, a run of coefficients past the band, data that
// ends early or carries extra bytes, samples libjpeg would not merely clamp)
// gives false before the target is written, and the caller decodes the file
// with libjpeg instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "decode/ProgressiveScans.h"
#include "decode/SplitDecode.h"

namespace decode {

// Whether the progressive decoder takes this file at all.
bool ProgressiveDecodable(const unsigned char* jpeg, std::size_t size);

// The picture at 1/denominator (1, 2, 4 or 8) into target (B, G, R, 0xFF), on
// at most `threads` tasks of run at a time. layout, when given, is the record
// of the marker walk over these bytes (the bytes are walked otherwise).
bool ProgressiveDecodePicture(const unsigned char* jpeg, std::size_t size, int denominator,
                              const SplitTarget& target, int threads, const RunTasks& run,
                              const JpegLayout* layout = nullptr);

// The quantised coefficients, for the tests: coefficients[c] holds component
// c's blocks row by row over its MCU grid (gridW by gridH blocks), 64 each in
// natural order.
bool ProgressiveCoefficients(const unsigned char* jpeg, std::size_t size, int threads,
                             const RunTasks& run, ProgressiveFrame& frame,
                             std::vector<std::vector<std::int16_t>>& coefficients);

// The entropy-coded bytes of each scan, for the benchmark's report.
std::vector<std::size_t> ProgressiveScanBytes(const unsigned char* jpeg, std::size_t size);

}  // namespace decode
