// Photo-like test pictures for the benchmarks, made in memory: a smooth scene,
// soft blobs, texture and grain (about as many bits per pixel as a camera
// photo at quality 90), encoded with libjpeg as one of the three kinds of file
// the decoder treats differently.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace photo {

// Baseline without restart markers, baseline with a marker per MCU row, progressive.
enum class Kind { kBaseline, kRestartPerRow, kProgressive };

// Rows [y0, y1) of a photo-like RGB picture: a smooth scene, soft blobs, a
// texture of two periods and per-pixel grain.
inline void Paint(std::vector<unsigned char>& rgb, int w, int h, int y0, int y1, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  struct Blob {
    double x, y, r, dr, dg, db;
  };
  std::vector<Blob> blobs;
  for (int i = 0; i < 12; ++i) {
    blobs.push_back({u(rng) * w, u(rng) * h, std::min(w, h) * (0.05 + 0.2 * u(rng)),
                     (u(rng) - 0.5) * 160, (u(rng) - 0.5) * 160, (u(rng) - 0.5) * 160});
  }
  for (int y = y0; y < y1; ++y) {
    std::uint32_t s = 0x9E3779B9u ^ (static_cast<std::uint32_t>(y) * 2654435761u);
    unsigned char* row = rgb.data() + std::size_t(y) * std::size_t(w) * 3;
    for (int x = 0; x < w; ++x) {
      const double fx = double(x) / w, fy = double(y) / h;
      double r = 60 + 120 * fx + 30 * fy, g = 80 + 70 * fy + 50 * (1 - fx),
             b = 170 - 90 * fy + 20 * fx;
      for (const Blob& bl : blobs) {
        const double dx = x - bl.x, dy = y - bl.y;
        const double t = 1 - (dx * dx + dy * dy) / (bl.r * bl.r);
        if (t > 0) {
          const double k = t * t * (3 - 2 * t);
          r += bl.dr * k;
          g += bl.dg * k;
          b += bl.db * k;
        }
      }
      const double tex =
          6 * std::sin(x * 0.37 + std::sin(y * 0.05) * 3) + 4 * std::sin(y * 0.21 + x * 0.013);
      s ^= s << 13;
      s ^= s >> 17;
      s ^= s << 5;
      const double grain = int(s & 15) - 7.5;
      auto put = [](double v) { return static_cast<unsigned char>(std::clamp(int(v), 0, 255)); };
      row[x * 3 + 0] = put(r + tex + grain + (int((s >> 8) & 7) - 3.5));
      row[x * 3 + 1] = put(g + tex + grain * 0.8 + (int((s >> 16) & 7) - 3.5));
      row[x * 3 + 2] = put(b + tex * 0.7 + grain * 1.1 + (int((s >> 24) & 7) - 3.5));
    }
  }
}

inline std::vector<unsigned char> Encode(const std::vector<unsigned char>& rgb, int w, int h,
                                         Kind kind, int quality) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  if (kind == Kind::kProgressive) jpeg_simple_progression(&c);
  if (kind == Kind::kRestartPerRow) c.restart_in_rows = 1;
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    auto* row = const_cast<JSAMPROW>(rgb.data() + std::size_t(c.next_scanline) * w * 3);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<unsigned char> bytes(out, out + size);
  std::free(out);
  return bytes;
}

}  // namespace photo
