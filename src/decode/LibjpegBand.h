// SPDX-License-Identifier: GPL-3.0-or-later
// One decode of a JPEG held in memory through libjpeg's own API with the
// settings TurboJPEG uses (accurate integer IDCT, fancy upsampling), writing
// the output rows [keepFrom, keepTo) where the caller says and dropping the
// others. Any warning counts as a failure (unless the caller counts them), as
// do a size other than expected and any error: a decode that returns true has
// written every kept row, one that returns false may have written some.
#pragma once

#include <cstddef>
#include <functional>

namespace decode {

struct BandRequest {
  const unsigned char* jpeg = nullptr;
  std::size_t size = 0;
  int denominator = 1;
  int pixelFormat = -1;  // TJPF_*
  int expectWidth = 0;   // output width the caller's rows hold
  int expectHeight = 0;  // output rows the decode must produce in all
  int keepFrom = 0;
  int keepTo = 0;
  bool noBlockSmoothing = false;  // for streams with scans left out on purpose
  // Where set, warnings (damaged data that libjpeg reads past, filling in what
  // is missing) are counted here and the decode goes on.
  int* warnings = nullptr;
  // A stream with more scans than this fails (0: no limit), as TurboJPEG's
  // TJFLAG_LIMITSCANS does.
  int maxScans = 0;
  // Rows read after keepTo and dropped, from a last MCU row that has no data
  // behind the marker before it: only for passing that marker, so the end of
  // the data met there draws no warning.
  int readPast = 0;
  // The address of kept output row r (keepFrom <= r < keepTo).
  std::function<unsigned char*(int)> row;
};

// Bytes per pixel of a TJPF_* format the parallel paths write; 0 for others.
int PixelBytes(int pixelFormat);

bool DecodeBand(const BandRequest& request);

}  // namespace decode
