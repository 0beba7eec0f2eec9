// SPDX-License-Identifier: GPL-3.0-or-later
// The entry the picture reader calls before its own single-threaded decode:
// decodes the whole picture on the pool's threads when the file is of a kind a
// parallel path handles, or says it did not, and the caller decodes as it
// always did. The paths, tried in turn (see docs/decode.md): restart bands,
// the sequential split, the progressive scans, progressive at 1/8 without the
// scans it does not show.
//
// The contract every path keeps:
//   - it declines (kNotHandled) before it writes anything to the target: the
//     target's bytes are as the caller left them; whatever it must check
//     first (markers, codes, the end of the data, samples libjpeg would not
//     merely clamp) is checked before the first pixel is written;
//   - or it writes every pixel of the target (kDecoded, or kWarned where
//     libjpeg read past damaged data as the single-threaded decode does);
//   - the only exception is a failure of the machine itself (memory) after
//     writing began, in a path that decodes through libjpeg: kAbandoned,
//     nothing of the target may be shown, the caller decodes as it always did.
// Our own entropy decoders (the split and the progressive) write the target
// only in their last stage, upsampling and colour, once every block has been
// decoded and transformed in range (decode/Picture.h).
#pragma once

#include <cstddef>

namespace decode {

class WorkerPool;
struct JpegLayout;

// What the reader has already established about the file (its bounds checked).
struct FrameFacts {
  int width = 0;  // as stored, before any orientation
  int height = 0;
  int colorspace = -1;  // TJCS_* from TurboJPEG's header call
};

// Where the decoded picture goes: TurboJPEG's pixel format, the size that the
// scale gives (each side rounded up) and the row pitch in bytes.
struct OutputTarget {
  unsigned char* pixels = nullptr;
  std::ptrdiff_t stride = 0;
  int width = 0;
  int height = 0;
  int pixelFormat = -1;  // TJPF_*
};

// What a decode gave (see the contract above).
enum class Outcome {
  kNotHandled,  // no parallel path for this file, or it met anything unexpected;
                // the target is untouched
  kDecoded,     // every pixel of the target holds the picture, without warnings
  kWarned,      // every pixel written, and libjpeg warned about damaged data it
                // read past (as the single-threaded decode of the file does)
  kAbandoned,   // stopped after writing part of the target: nothing of it may
                // be shown, and the caller decodes the file as it always did
};

// Which paths a decode may take.
enum class Paths {
  kAll,
  // Only the progressive decoder, which at a reduced scale keeps only the
  // coefficients that scale shows (PlanProgressiveDecode): for a file whose
  // decode by libjpeg, which keeps them all, the reader's bounds refuse.
  kProgressiveOnly,
};

// Decodes jpeg[0, size) at scale 1/denominator (1, 2, 4 or 8) into target with
// at most `threads` threads of pool. Files with restart markers give a result
// bit-identical to TurboJPEG's decode of the same file at the same scale and
// pixel format; baseline files without them (the split decoder) and
// progressive files (index pass and band jobs), B, G, R, X only, differ from it by
// rounding, above 50 dB PSNR. Restart bands read past damaged data as libjpeg
// does (kWarned); on the other paths a file that makes any chunk or scan warn
// or fail gives kNotHandled.
Outcome DecodeParallel(const unsigned char* jpeg, std::size_t size, const FrameFacts& facts,
                       int denominator, const OutputTarget& target, WorkerPool& pool, int threads);
// The same with the record of the marker walk over these bytes, which the
// picture reader has made already (the overload above walks them itself),
// and the paths it may take.
Outcome DecodeParallel(const unsigned char* jpeg, std::size_t size, const JpegLayout& layout,
                       const FrameFacts& facts, int denominator, const OutputTarget& target,
                       WorkerPool& pool, int threads, Paths paths = Paths::kAll);

// Gives back the memory the parallel paths keep from one picture to the next
// (so that stepping through pictures of one size touches no fresh pages), and
// the freed memory the C library holds on to: for when no picture follows soon.
// A decode then running keeps what it holds.
void ReleaseKeptMemory();

}  // namespace decode
