// SPDX-License-Identifier: GPL-3.0-or-later
// Progressive files at 1/8 scale: a component whose inverse transform is 1x1
// at that scale shows only its DC coefficients, so the scans that carry only
// its AC coefficients (most of the file) can be left out of the stream before
// decoding. Components that the decoder scales up by their transform (the
// chroma of 4:2:0 and 4:2:2 files) keep every scan, so the picture is the same
// as the full decode's.
#pragma once

#include "decode/JpegLayout.h"
#include "decode/ParallelDecode.h"

#include <vector>

namespace decode {

bool ProgressiveDcApplies(const JpegLayout& layout, int denominator);

// The file without the AC scans of the components that show only DC at
// 1/denominator; with allComponents, without every AC scan. Empty when the
// scans do not walk cleanly to the end of the picture or are more than the
// single-threaded decode accepts.
std::vector<unsigned char> WithoutUnseenScans(const unsigned char* jpeg, std::size_t size,
                                              const JpegLayout& layout, int denominator,
                                              bool allComponents);

Outcome DecodeProgressiveDc(const unsigned char* jpeg, std::size_t size, const JpegLayout& layout,
                            int denominator, const OutputTarget& target);

}  // namespace decode
