#include "decode/JpegLayout.h"

#include <algorithm>

namespace decode {

bool SegmentMattersToDecoder(int marker) {
  if (marker == 0xFE) return false;                             // COM
  if (marker >= 0xE1 && marker <= 0xEF) return marker == 0xEE;  // APP1..APP15 but Adobe
  return true;
}

bool ReadLayout(const unsigned char* p, std::size_t n, JpegLayout& layout) {
  layout = JpegLayout{};
  if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
  std::size_t pos = 2;
  bool frame = false;
  for (;;) {
    if (pos >= n || p[pos] != 0xFF) return false;
    const std::size_t markerAt = pos;
    while (pos < n && p[pos] == 0xFF) ++pos;
    if (pos >= n) return false;
    const int marker = p[pos++];
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (marker == 0x00 || marker == 0xD8 || marker == 0xD9) return false;
    if (n - pos < 2) return false;
    const std::size_t len = static_cast<std::size_t>(Be16(p + pos));
    if (len < 2 || len > n - pos) return false;
    const unsigned char* seg = p + pos + 2;
    const std::size_t segLen = len - 2;
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      if (frame || segLen < 6) return false;
      frame = true;
      layout.frameMarker = marker;
      layout.sofOffset = markerAt;
      layout.precision = seg[0];
      layout.height = Be16(seg + 1);
      layout.width = Be16(seg + 3);
      layout.components = seg[5];
      if (layout.components < 1 || layout.components > 4) return false;
      if (segLen < 6 + 3 * static_cast<std::size_t>(layout.components)) return false;
      for (int c = 0; c < layout.components; ++c) {
        Component& k = layout.comp[static_cast<std::size_t>(c)];
        k.id = seg[6 + 3 * c];
        k.h = seg[7 + 3 * c] >> 4;
        k.v = seg[7 + 3 * c] & 0x0F;
        if (k.h < 1 || k.h > 4 || k.v < 1 || k.v > 4) return false;
        layout.hMax = std::max(layout.hMax, k.h);
        layout.vMax = std::max(layout.vMax, k.v);
      }
    } else if (marker == 0xDD) {
      if (segLen < 2) return false;
      layout.restartInterval = Be16(seg);
    } else if (marker == 0xDA) {
      if (!frame || segLen < 1) return false;
      const int ns = seg[0];
      if (ns < 1 || ns > 4 || segLen < 1 + 2 * static_cast<std::size_t>(ns) + 3) return false;
      layout.scanComponents = ns;
      const unsigned char* tail = seg + 1 + 2 * ns;
      layout.ss = tail[0];
      layout.se = tail[1];
      layout.ah = tail[2] >> 4;
      layout.al = tail[2] & 0x0F;
      layout.sosOffset = markerAt;
      layout.scanStart = pos + len;
      return true;
    }
    pos += len;
  }
}

}  // namespace decode

namespace decode {

std::vector<unsigned char> DecoderHeader(const unsigned char* p, std::size_t n,
                                         const JpegLayout& layout, std::size_t& sofHeightAt) {
  std::vector<unsigned char> out;
  if (layout.scanStart == 0 || layout.scanStart > n) return out;
  out.reserve(std::min<std::size_t>(layout.scanStart, 4096));
  out.push_back(0xFF);
  out.push_back(0xD8);
  std::size_t pos = 2;
  bool sof = false;
  while (pos < layout.scanStart) {
    while (pos < layout.scanStart && p[pos] == 0xFF) ++pos;
    if (pos >= layout.scanStart) return {};
    const int marker = p[pos++];
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (layout.scanStart - pos < 2) return {};
    const std::size_t len = static_cast<std::size_t>(Be16(p + pos));
    if (len < 2 || len > layout.scanStart - pos) return {};
    if (SegmentMattersToDecoder(marker)) {
      if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
        if (sof) return {};
        sof = true;
        sofHeightAt = out.size() + 2 + 2 + 1;  // marker, length, precision
      }
      out.push_back(0xFF);
      out.push_back(static_cast<unsigned char>(marker));
      out.insert(out.end(), p + pos, p + pos + len);
    }
    pos += len;
  }
  if (!sof || pos != layout.scanStart) return {};
  return out;
}

}  // namespace decode
