#include "decode/ProgressiveDc.h"

#include "decode/LibjpegBand.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace decode {

namespace {

// As many scans as TurboJPEG's scan limit lets the single-threaded decode
// take; a file with more is refused there and so is not decoded here.
constexpr int kMaxScans = 500;
// libjpeg smooths blocks while any of the first this many coefficients (in
// zigzag order) of a component is not yet known to its last bit.
constexpr int kSmoothedCoefficients = 10;

// The offset of the first marker after entropy-coded data starting at pos
// (restart markers, stuffed and fill bytes belong to the data); n if none.
std::size_t EndOfEntropyData(const unsigned char* p, std::size_t n, std::size_t pos) {
  while (pos < n) {
    const void* hit = std::memchr(p + pos, 0xFF, n - pos);
    if (hit == nullptr) return n;
    pos = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - p);
    if (pos + 1 >= n) return n;
    const unsigned char next = p[pos + 1];
    if (next != 0x00 && next != 0xFF && (next < 0xD0 || next > 0xD7)) return pos;
    ++pos;
  }
  return n;
}

// Whether a DHT segment's tables are ones libjpeg accepts; records for each
// AC table slot whether its last definition makes a usable decoding table.
bool ReadTables(const unsigned char* seg, std::size_t len, bool acBad[4]) {
  std::size_t at = 0;
  while (at < len) {
    if (len - at < 17) return false;
    const int cls = seg[at] >> 4;
    const int slot = seg[at] & 0x0F;
    if (cls > 1 || slot > 3) return false;
    int total = 0;
    for (int i = 1; i <= 16; ++i) total += seg[at + std::size_t(i)];
    if (total > 256 || len - at - 17 < std::size_t(total)) return false;
    // The canonical codes must fit their lengths, all-ones codes excluded.
    bool bad = false;
    long code = 0;
    int first = 0, last = 0;
    for (int l = 1; l <= 16; ++l) {
      if (seg[at + std::size_t(l)] != 0) {
        if (first == 0) first = l;
        last = l;
      }
    }
    for (int l = first; first != 0 && l <= last; ++l) {
      code += seg[at + std::size_t(l)];
      if (code >= (1L << l)) bad = true;
      code <<= 1;
    }
    if (cls == 1) acBad[slot] = bad;
    at += 17 + std::size_t(total);
  }
  return true;
}

// Whether libjpeg would start a progressive AC scan with this header without
// an error (warnings about the order of refinements aside): one component of
// the frame, a spectral band within the block, a refinement by one bit, and a
// usable AC table.
bool AcScanStarts(const JpegLayout& l, const unsigned char* seg, std::size_t len,
                  const bool acBad[4]) {
  const int ns = seg[0];
  if (ns != 1 || len != 1 + 2 * std::size_t(ns) + 3) return false;
  bool known = false;
  for (int c = 0; c < l.components; ++c) known = known || l.comp[std::size_t(c)].id == seg[1];
  const int table = seg[2] & 0x0F;
  const int ss = seg[3], se = seg[4], ah = seg[5] >> 4, al = seg[5] & 0x0F;
  if (!known || table > 3 || acBad[table]) return false;
  if (ss > se || se > 63) return false;
  if (ah != 0 && al != ah - 1) return false;
  return al <= 13;
}

}  // namespace

int IdctSize(const JpegLayout& l, int c, int denominator) {
  const Component& k = l.comp[static_cast<std::size_t>(c)];
  const int minScaled = 8 / denominator;
  int ssize = minScaled;
  while (ssize < 8 && (l.hMax * minScaled) % (k.h * ssize * 2) == 0 &&
         (l.vMax * minScaled) % (k.v * ssize * 2) == 0) {
    ssize *= 2;
  }
  return ssize;
}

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
  bool onlyDc[4] = {false, false, false, false};
  for (int c = 0; c < l.components; ++c) {
    onlyDc[c] = allComponents || IdctSize(l, c, denominator) == 1;
  }
  std::vector<unsigned char> out;
  out.reserve(n / 2);
  out.push_back(0xFF);
  out.push_back(0xD8);
  std::size_t pos = 2;
  int scans = 0;
  bool acBad[4] = {false, false, false, false};
  // The precision each of the first kSmoothedCoefficients coefficients (in
  // zigzag order) has reached in each component, -1 before any scan.
  int bits[4][kSmoothedCoefficients];
  for (auto& component : bits) std::fill(std::begin(component), std::end(component), -1);
  for (;;) {
    if (pos >= n || p[pos] != 0xFF) return {};
    while (pos < n && p[pos] == 0xFF) ++pos;
    if (pos >= n) return {};
    const int marker = p[pos++];
    if (marker == 0xD9) break;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (marker == 0x00 || marker == 0xD8 || n - pos < 2) return {};
    const std::size_t len = static_cast<std::size_t>(Be16(p + pos));
    if (len < 2 || len > n - pos) return {};
    const unsigned char* seg = p + pos + 2;
    if (marker == 0xDA) {
      if (++scans > kMaxScans || len < 3) return {};
      const int ns = seg[0];
      if (ns < 1 || len < 2 + 1 + 2 * std::size_t(ns) + 3) return {};
      const int ss = seg[1 + 2 * ns];
      const int se = seg[2 + 2 * ns];
      const int al = seg[3 + 2 * ns] & 0x0F;
      bool keep = ss == 0;
      for (int i = 0; i < ns; ++i) {
        int index = -1;
        for (int c = 0; c < l.components; ++c) {
          if (l.comp[static_cast<std::size_t>(c)].id == seg[1 + 2 * i]) index = c;
        }
        if (index < 0) return {};
        keep = keep || !onlyDc[index];
        for (int k = ss; k <= std::min(se, kSmoothedCoefficients - 1); ++k) bits[index][k] = al;
      }
      // A scan left out must still be one the full decode would have taken,
      // or the full decode fails where this one would not.
      if (!keep && !AcScanStarts(l, seg, len - 2, acBad)) return {};
      const std::size_t dataEnd = EndOfEntropyData(p, n, pos + len);
      if (dataEnd >= n) return {};
      if (keep) {
        out.push_back(0xFF);
        out.push_back(0xDA);
        out.insert(out.end(), p + pos, p + dataEnd);
      }
      pos = dataEnd;
      continue;
    }
    if (marker == 0xC4 && !ReadTables(seg, len - 2, acBad)) return {};
    if (SegmentMattersToDecoder(marker)) {
      out.push_back(0xFF);
      out.push_back(static_cast<unsigned char>(marker));
      out.insert(out.end(), p + pos, p + pos + len);
    }
    pos += len;
  }
  if (scans == 0) return {};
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
  req.row = [&](int y) { return target.pixels + std::ptrdiff_t(y) * target.stride; };
  return DecodeBand(req) ? Outcome::kDecoded : Outcome::kNotHandled;
}

}  // namespace decode
