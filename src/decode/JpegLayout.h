// The layout of a JPEG file as the parallel paths need it: the frame, the
// first scan's header and the restart interval, read by a marker walk of their
// own (the picture reader has checked the bounds already; this walk checks
// every length again, since it runs on the same untrusted bytes).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace decode {

struct Component {
  int id = 0;
  int h = 1;  // sampling factors
  int v = 1;
};

struct JpegLayout {
  int frameMarker = 0;  // 0xC0..0xCF
  int precision = 0;
  int width = 0;
  int height = 0;
  int components = 0;
  std::array<Component, 4> comp{};
  int hMax = 1;
  int vMax = 1;
  int restartInterval = 0;    // MCUs, from a DRI before the first scan; 0 for none
  std::size_t sofOffset = 0;  // where the SOF segment's marker begins
  std::size_t sosOffset = 0;  // where the first SOS marker begins
  std::size_t scanStart = 0;  // the first entropy-coded byte
  int scanComponents = 0;
  int ss = 0, se = 0, ah = 0, al = 0;  // the first scan's spectral range and approximation
};

// Walks SOI up to the first SOS. False for anything malformed.
bool ReadLayout(const unsigned char* p, std::size_t n, JpegLayout& layout);

// Whether the marker segment starting with FF `marker` must be kept for
// libjpeg to decode the same picture: everything but the application segments
// it ignores (all but JFIF's APP0 and Adobe's APP14) and comments.
bool SegmentMattersToDecoder(int marker);

// Big-endian 16-bit value.
inline int Be16(const unsigned char* p) { return (p[0] << 8) | p[1]; }

}  // namespace decode

namespace decode {

// The bytes from SOI through the first scan's header, without the segments
// libjpeg ignores; sofHeightAt receives where the frame's height field lies in
// the copy. Empty when the layout does not match the bytes.
std::vector<unsigned char> DecoderHeader(const unsigned char* p, std::size_t n,
                                         const JpegLayout& layout, std::size_t& sofHeightAt);

}  // namespace decode
