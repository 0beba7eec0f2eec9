// SPDX-License-Identifier: GPL-3.0-or-later
// A photo-like RGB picture for the decode benchmarks: a smooth scene, soft
// blobs, a texture of two periods and per-pixel grain, so that its JPEG has
// the entropy data and the coefficient counts of a real photo.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <thread>
#include <vector>

namespace bench {

// Rows [y0, y1) of a photo-like RGB picture: a smooth scene, soft blobs, a
// texture of two periods and per-pixel grain.
inline void PaintPhotoLike(std::vector<unsigned char>& rgb, int w, int h, int y0, int y1,
                           unsigned seed) {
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

// The whole picture (w x h, RGB), painted on every core.
inline std::vector<unsigned char> PhotoLikeRgb(int w, int h, unsigned seed = 7u) {
  std::vector<unsigned char> rgb(std::size_t(w) * std::size_t(h) * 3);
  const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> painters;
  for (int t = 0; t < threads; ++t) {
    painters.emplace_back(PaintPhotoLike, std::ref(rgb), w, h, h * t / threads,
                          h * (t + 1) / threads, seed);
  }
  for (auto& t : painters) t.join();
  return rgb;
}

}  // namespace bench
