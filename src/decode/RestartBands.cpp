// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/RestartBands.h"

#include "decode/LibjpegBand.h"
#include "decode/Plan.h"
#include "decode/ProgressiveDc.h"
#include "decode/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

namespace decode {

namespace {

// Bands per thread where bands need no context rows.
constexpr int kBandsPerThread = 4;

struct Geometry {
  int mcuWidth = 8;  // pixels
  int mcuHeight = 8;
  int mcusPerRow = 0;
  int mcuRows = 0;
  std::uint64_t intervals = 0;  // restart intervals in the scan
  int rowStep = 0;              // MCU rows between two rows that begin an interval
};

Geometry GeometryOf(const JpegLayout& l) {
  Geometry g;
  g.mcuWidth = 8 * l.hMax;
  g.mcuHeight = 8 * l.vMax;
  g.mcusPerRow = (l.width + g.mcuWidth - 1) / g.mcuWidth;
  g.mcuRows = (l.height + g.mcuHeight - 1) / g.mcuHeight;
  const std::uint64_t mcus = std::uint64_t(g.mcusPerRow) * std::uint64_t(g.mcuRows);
  const auto ri = static_cast<std::uint64_t>(l.scans.front().restartInterval);
  g.intervals = ri == 0 ? 0 : (mcus + ri - 1) / ri;
  if (ri != 0) g.rowStep = static_cast<int>(ri / std::gcd(ri, std::uint64_t(g.mcusPerRow)));
  return g;
}

// Where a marker (FF followed by neither 00 nor FF) begins in the entropy data.
struct Marker {
  std::size_t at = 0;  // offset of its FF
  int code = 0;
};

// Collects the markers whose FF lies in [from, to), at most `limit` of them.
void FindMarkers(const unsigned char* p, std::size_t n, std::size_t from, std::size_t to,
                 std::size_t limit, std::vector<Marker>& out) {
  std::size_t i = from;
  while (i < to && out.size() < limit) {
    const void* hit = std::memchr(p + i, 0xFF, to - i);
    if (hit == nullptr) break;
    i = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - p);
    if (i + 1 >= n) break;
    const unsigned char next = p[i + 1];
    if (next != 0x00 && next != 0xFF) out.push_back({i, next});
    ++i;
  }
}

}  // namespace

bool NeedsVerticalContext(const JpegLayout& l, int denominator) {
  // libjpeg scales each component by its own transform size first; what is
  // left is done by the upsampler.
  const int minScaled = 8 / denominator;
  for (int c = 0; c < l.components; ++c) {
    if (l.vMax * minScaled > l.comp[static_cast<std::size_t>(c)].v * IdctSize(l, c, denominator)) {
      return true;
    }
  }
  return false;
}

bool RestartBandsApply(const JpegLayout& l, int threads) {
  if (l.frameMarker != 0xC0 && l.frameMarker != 0xC1) return false;
  if (l.scans.empty()) return false;
  const ScanHeader& s = l.scans.front();
  if (l.precision != 8 || s.restartInterval <= 0) return false;
  if (s.components != l.components || s.ss != 0 || s.se != 63 || s.ah != 0 || s.al != 0) {
    return false;
  }
  // One component is coded block by block whatever its factors; only the
  // plain 1x1 case has the MCU geometry used here.
  if (l.components == 1 && (l.hMax != 1 || l.vMax != 1)) return false;
  const Geometry g = GeometryOf(l);
  const int units = (g.mcuRows + g.rowStep - 1) / g.rowStep;
  return threads == 1 ? units >= 1 : units >= 2;
}

Outcome DecodeRestartBands(const unsigned char* p, std::size_t n, const JpegLayout& l, int d,
                           const OutputTarget& target, WorkerPool& pool, int threads) {
  if (!RestartBandsApply(l, threads)) return Outcome::kNotHandled;
  const Geometry g = GeometryOf(l);
  if (target.width != (l.width + d - 1) / d || target.height != (l.height + d - 1) / d) {
    return Outcome::kNotHandled;
  }
  const int pixelBytes = PixelBytes(target.pixelFormat);
  if (pixelBytes == 0 || target.stride < std::ptrdiff_t(target.width) * pixelBytes) {
    return Outcome::kNotHandled;
  }
  std::size_t sofHeightAt = 0;
  const std::vector<unsigned char> header = DecoderHeader(p, l, sofHeightAt);
  const std::size_t scanStart = l.scans.front().dataBegin;
  if (header.empty()) return Outcome::kNotHandled;

  // The markers of the scan: intervals - 1 restarts numbered 0..7 in turn, then
  // the end of the picture. Chunks are searched on the pool's threads.
  const std::size_t expected = static_cast<std::size_t>(g.intervals);
  const std::size_t dataBytes = n - scanStart;
  const int chunks = std::max(1, std::min<int>(threads, static_cast<int>(dataBytes >> 16) + 1));
  std::vector<std::vector<Marker>> found(static_cast<std::size_t>(chunks));
  pool.Run(chunks, [&](int c) {
    const std::size_t from = scanStart + dataBytes * std::size_t(c) / std::size_t(chunks);
    const std::size_t to = scanStart + dataBytes * std::size_t(c + 1) / std::size_t(chunks);
    found[static_cast<std::size_t>(c)].reserve(expected / std::size_t(chunks) + 2);
    FindMarkers(p, n, from, to, expected, found[static_cast<std::size_t>(c)]);
  });
  std::vector<Marker> markers;
  markers.reserve(expected);
  for (const auto& part : found) {
    for (const Marker& m : part) {
      if (markers.size() == expected) break;
      markers.push_back(m);
    }
  }
  if (markers.size() != expected) return Outcome::kNotHandled;
  for (std::size_t i = 0; i + 1 < expected; ++i) {
    if (markers[i].code != 0xD0 + int(i & 7)) return Outcome::kNotHandled;
  }
  if (markers[expected - 1].code != 0xD9) return Outcome::kNotHandled;

  // Bands of whole units of rowStep MCU rows.
  const int units = (g.mcuRows + g.rowStep - 1) / g.rowStep;
  // More bands than threads, taken in turn, so that a thread the system holds
  // up is made up for by the others; but where each band decodes a row of
  // context on each side, one band per thread.
  const bool context = NeedsVerticalContext(l, d);
  const int bands = std::min(units, context ? threads : threads * kBandsPerThread);
  const int outRowsPerMcu = g.mcuHeight / d;
  // From here on the target is written. A band whose data is damaged is read
  // past as the whole file's decode reads past it (each interval starts
  // afresh at its marker, which was found in turn above), so every band is
  // decoded to its end and its warnings counted; libjpeg fails a band of such
  // a scan only when memory runs out.
  std::atomic<bool> failed{false};
  std::atomic<int> warnings{0};
  std::atomic<int> nextBand{0};
  auto decodeBand = [&](int b) {
    const int u0 = units * b / bands;
    const int u1 = units * (b + 1) / bands;
    const int r0 = u0 * g.rowStep;
    const int r1 = std::min(u1 * g.rowStep, g.mcuRows);
    // With vertical upsampling the rows next to a seam need the neighbouring
    // MCU row: those are decoded too and dropped.
    const int rs = context && u0 > 0 ? (u0 - 1) * g.rowStep : r0;
    const int re = context && u1 < units ? std::min((u1 + 1) * g.rowStep, g.mcuRows) : r1;
    const auto ri = static_cast<std::uint64_t>(l.scans.front().restartInterval);
    const auto i0 = static_cast<std::size_t>(std::uint64_t(rs) * std::uint64_t(g.mcusPerRow) / ri);
    const std::uint64_t mcuEnd = std::uint64_t(re) * std::uint64_t(g.mcusPerRow);
    const auto i1 =
        static_cast<std::size_t>(std::min<std::uint64_t>((mcuEnd + ri - 1) / ri, g.intervals));
    const std::size_t begin = i0 == 0 ? scanStart : markers[i0 - 1].at + 2;
    const std::size_t end = markers[i1 - 1].at;
    if (end < begin) {
      failed = true;
      return;
    }
    const int bandHeight = std::min(re * g.mcuHeight, l.height) - rs * g.mcuHeight;
    // libjpeg passes a restart marker (and warns of bytes no block used
    // before it) only as it starts the next interval. A band that ends at a
    // marker without a context row below therefore keeps that marker and
    // reads on into one MCU row with no data, which it drops: bytes before
    // the marker warn here as they do in the whole file's decode. Where the
    // band has context rows, the band below passes that marker itself.
    const bool readOn = !context && u1 < units;
    const int frameHeight =
        bandHeight + (readOn ? std::min(g.mcuHeight, l.height - re * g.mcuHeight) : 0);
    std::vector<unsigned char> band;
    band.reserve(header.size() + (end - begin) + 4);
    band.insert(band.end(), header.begin(), header.end());
    band[sofHeightAt] = static_cast<unsigned char>(frameHeight >> 8);
    band[sofHeightAt + 1] = static_cast<unsigned char>(frameHeight & 0xFF);
    band.insert(band.end(), p + begin, p + end);
    for (std::size_t m = i0; m + 1 < i1; ++m) {
      band[header.size() + (markers[m].at - begin) + 1] =
          static_cast<unsigned char>(0xD0 + ((m - i0) & 7));
    }
    if (readOn) {
      band.push_back(0xFF);
      band.push_back(static_cast<unsigned char>(0xD0 + ((i1 - 1 - i0) & 7)));
    }
    band.push_back(0xFF);
    band.push_back(0xD9);

    const int outTop = rs * outRowsPerMcu;
    BandRequest req;
    req.jpeg = band.data();
    req.size = band.size();
    req.denominator = d;
    req.pixelFormat = target.pixelFormat;
    req.expectWidth = target.width;
    req.expectHeight = (frameHeight + d - 1) / d;
    req.readPast = readOn ? 1 : 0;
    req.keepFrom = r0 * outRowsPerMcu - outTop;
    req.keepTo = std::min(r1 * outRowsPerMcu, target.height) - outTop;
    req.row = [&](int y) { return target.pixels + std::ptrdiff_t(outTop + y) * target.stride; };
    int bandWarnings = 0;
    req.warnings = &bandWarnings;
    if (failed || !DecodeBand(req)) failed = true;
    warnings += bandWarnings;
  };
  pool.Run(std::min(threads, bands), [&](int) {
    for (int b = nextBand++; b < bands && !failed; b = nextBand++) decodeBand(b);
  });
  if (failed) return Outcome::kAbandoned;
  return warnings > 0 ? Outcome::kWarned : Outcome::kDecoded;
}

}  // namespace decode
