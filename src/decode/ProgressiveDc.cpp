// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/ProgressiveDc.h"

#include "decode/Frame.h"
#include "decode/LibjpegBand.h"
#include "decode/Plan.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace decode {

namespace {

// Whether libjpeg would start a progressive AC scan with this header without
// an error (warnings about the order of refinements aside): one component of
// the frame, a spectral band within the block, a refinement by one bit, and a
// usable AC table (a defined one that is not overfull, or for slots 0 and 1
// none, where libjpeg puts in the standard tables).
bool AcScanStarts(const JpegLayout& l, const ScanHeader& s) {
  if (s.components != 1) return false;
  const int table = s.acTable[0];
  if (table < 0 ? s.acSlot[0] > 1 : l.huffman[std::size_t(table)].overfull) return false;
  if (s.ss > s.se || s.se > 63) return false;
  if (s.ah != 0 && s.al != s.ah - 1) return false;
  return s.al <= 13;
}

}  // namespace

bool ProgressiveDcApplies(const JpegLayout& l, int denominator) {
  if (l.frameMarker != 0xC2 || l.precision != 8 || denominator != 8) return false;
  for (int c = 0; c < l.components; ++c) {
    if (IdctSize(l, c, denominator) == 1) return true;
  }
  return false;
}

std::vector<unsigned char> WithoutUnseenScans(const unsigned char* p, std::size_t n,
                                              const JpegLayout& l, int denominator,
                                              bool allComponents) {
  // Only a stream that the walk followed to its end marker, every scan ending
  // at a marker, with nothing between the segments.
  if (l.scans.empty() || !l.endMarker || l.streamEnd > n || l.extraneousBytes || l.streamCut ||
      l.walkStopped || !l.segmentsComplete) {
    return {};
  }
  bool onlyDc[4] = {false, false, false, false};
  for (int c = 0; c < l.components; ++c) {
    onlyDc[c] = allComponents || IdctSize(l, c, denominator) == 1;
  }
  std::vector<unsigned char> out;
  out.reserve(n / 2);
  out.push_back(0xFF);
  out.push_back(0xD8);
  // The precision each of the first kSmoothedCoefficients coefficients (in
  // zigzag order) has reached in each component, -1 before any scan.
  int bits[4][kSmoothedCoefficients];
  for (auto& component : bits) std::fill(std::begin(component), std::end(component), -1);
  std::size_t scan = 0;
  for (const Segment& seg : l.segments) {
    if (seg.marker != 0xDA) {
      if (seg.length != 0 && SegmentMattersToDecoder(seg.marker)) {
        out.insert(out.end(), p + seg.at, p + seg.End());
      }
      continue;
    }
    if (scan >= l.scans.size() || l.scans[scan].sosAt != seg.at) return {};
    const ScanHeader& s = l.scans[scan++];
    if (!s.endsAtMarker) return {};
    bool keep = s.ss == 0;
    for (int i = 0; i < s.components; ++i) {
      const int index = s.component[std::size_t(i)];
      keep = keep || !onlyDc[index];
      for (int k = s.ss; k <= std::min(s.se, kSmoothedCoefficients - 1); ++k) bits[index][k] = s.al;
    }
    // A scan left out must still be one the full decode would have taken,
    // or the full decode fails where this one would not.
    if (!keep && !AcScanStarts(l, s)) return {};
    if (keep) out.insert(out.end(), p + s.sosAt, p + s.dataEnd);
  }
  if (scan != l.scans.size()) return {};
  // A file whose first coefficients are not all complete is shown by the full
  // decode with block smoothing, which estimates what is missing from the
  // neighbours, DC included; that picture is not this one.
  for (int c = 0; c < l.components; ++c) {
    for (int k = 0; k < kSmoothedCoefficients; ++k) {
      if (bits[c][k] != 0) return {};
    }
  }
  out.push_back(0xFF);
  out.push_back(0xD9);
  return out;
}

Outcome DecodeProgressiveDc(const unsigned char* p, std::size_t n, const JpegLayout& l,
                            int denominator, const OutputTarget& target) {
  if (!ProgressiveDcApplies(l, denominator)) return Outcome::kNotHandled;
  const int pixelBytes = PixelBytes(target.pixelFormat);
  if (pixelBytes == 0 || target.stride < std::ptrdiff_t(target.width) * pixelBytes) {
    return Outcome::kNotHandled;
  }
  const std::vector<unsigned char> stream = WithoutUnseenScans(p, n, l, denominator, false);
  if (stream.empty()) return Outcome::kNotHandled;
  // libjpeg may stop part of the way down (a warning about the data fails
  // the decode): it writes into a picture of its own, copied to the target
  // once it is whole.
  const auto rowBytes =
      static_cast<std::size_t>(target.width) * static_cast<std::size_t>(pixelBytes);
  std::vector<unsigned char> picture(rowBytes * static_cast<std::size_t>(target.height));
  BandRequest req;
  req.jpeg = stream.data();
  req.size = stream.size();
  req.denominator = denominator;
  req.pixelFormat = target.pixelFormat;
  req.expectWidth = target.width;
  req.expectHeight = target.height;
  req.keepFrom = 0;
  req.keepTo = target.height;
  // The coefficients left out would otherwise be guessed from the neighbours'.
  req.noBlockSmoothing = true;
  req.row = [&](int y) { return picture.data() + static_cast<std::size_t>(y) * rowBytes; };
  if (!DecodeBand(req)) return Outcome::kNotHandled;
  for (int y = 0; y < target.height; ++y) {
    std::memcpy(target.pixels + std::ptrdiff_t(y) * target.stride,
                picture.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes);
  }
  return Outcome::kDecoded;
}

}  // namespace decode
