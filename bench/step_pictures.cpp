// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the pictures of the key-to-screen step benchmark (scripts/bench_step.sh):
//
//   step_pictures <folder> <megapixels>...      (1, 12, 24 or 50)
//
// For each size, <folder>/<size>MP-<kind>/a.jpg and b.jpg, where kind is
// baseline, restart or progressive. The two pictures of a folder are photo-like
// scenes of their own (other blobs), and b is also a negative, so that nearly
// every point of the picture differs between a and b by far more than any two
// decodes of one file: the benchmark tells which of the two is on screen from a
// few pixels.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchJpeg.h"
#include "PhotoLike.h"

namespace {

struct Size {
  int megapixels, width, height;
};
// 1 MP: a decode that costs next to nothing, so what is left is the rest of the step.
constexpr Size kSizes[] = {{1, 1224, 816}, {12, 4240, 2832}, {24, 6000, 4000}, {50, 8688, 5792}};

std::vector<unsigned char> Picture(const Size& s, unsigned seed, bool negative) {
  std::vector<unsigned char> rgb = bench::PhotoLikeRgb(s.width, s.height, seed);
  if (negative) {
    // The negative: as smooth and as grainy as the scene itself, far from it except near
    // mid grey (the benchmark samples where the two pictures differ most).
    for (unsigned char& v : rgb) v = static_cast<unsigned char>(255 - v);
  }
  return rgb;
}

bool Write(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <folder> <megapixels>...  (1, 12, 24 or 50)\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  for (int a = 2; a < argc; ++a) {
    const Size* size = nullptr;
    for (const Size& s : kSizes) {
      if (std::atoi(argv[a]) == s.megapixels) size = &s;
    }
    if (size == nullptr) {
      std::fprintf(stderr, "no picture size of %s MP (1, 12, 24 or 50)\n", argv[a]);
      return 2;
    }
    const std::vector<unsigned char> pictures[2] = {Picture(*size, 7u, false),
                                                    Picture(*size, 11u, true)};
    for (int k = 0; k < 3; ++k) {
      const std::string dir =
          folder + "/" + std::to_string(size->megapixels) + "MP-" + bench::kJpegKindNames[k];
      std::error_code error;
      std::filesystem::create_directories(dir, error);
      if (error) {
        std::fprintf(stderr, "cannot make %s\n", dir.c_str());
        return 1;
      }
      for (int p = 0; p < 2; ++p) {
        const std::string path = dir + (p == 0 ? "/a.jpg" : "/b.jpg");
        if (!Write(path,
                   bench::EncodeJpeg(pictures[p], size->width, size->height, bench::JpegKind(k)))) {
          std::fprintf(stderr, "cannot write %s\n", path.c_str());
          return 1;
        }
      }
    }
  }
  return 0;
}
