// SPDX-License-Identifier: GPL-3.0-or-later
// Files whose entropy-coded data has restart markers: the data is cut at
// markers that begin whole rows of MCUs, and each band is decoded as a small
// JPEG of its own (the same tables, the markers numbered again from 0, a frame
// as high as the band) on its own thread.
#pragma once

#include "decode/JpegLayout.h"
#include "decode/ParallelDecode.h"

namespace decode {

// Whether the file is a single interleaved Huffman scan with restart markers
// that can be cut into at least two bands (one when threads is 1).
bool RestartBandsApply(const JpegLayout& layout, int threads);

Outcome DecodeRestartBands(const unsigned char* jpeg, std::size_t size, const JpegLayout& layout,
                           int denominator, const OutputTarget& target, WorkerPool& pool,
                           int threads);

// Whether decoding at 1/denominator upsamples some component vertically, which
// makes each output row depend on the chroma rows above and below it.
bool NeedsVerticalContext(const JpegLayout& layout, int denominator);

}  // namespace decode
