// SPDX-License-Identifier: GPL-3.0-or-later
// Steps between two pictures of one size through the picture reader, as the
// viewer steps through a folder: open a and decode it, open b and decode it,
// and so on, at 1/8, 1/4 and 1/1 (fit into a small window, fit into
// 1280x800, original size), for 24 and 50 MP pictures without and with
// restart markers and progressive. Prints the median milliseconds and minor
// page faults of a step (open and decode), and with --rest the same for a
// step that follows a pause, after the decoders gave their kept memory back.
//
//   build/bench/bench_steps [rounds]  [--rest]       (default 12 rounds: 6 of a, 6 of b)
//
// The pictures are photo-like (bench/PhotoLike.h), libjpeg quality 90, 4:2:0,
// written to a temporary folder. Uses the program's decode pool at its
// default size (ORVEX_DECODE_THREADS sets it, as for the viewer). A
// benchmark, not a test.
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchJpeg.h"
#include "PhotoLike.h"
#include "picture/JpegPicture.h"

namespace {

long MinorFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Size {
  const char* name;
  int width, height;
};

}  // namespace

int main(int argc, char** argv) {
  int rounds = 12;
  bool rest = false;
  for (int a = 1; a < argc; ++a) {
    if (std::strcmp(argv[a], "--rest") == 0) {
      rest = true;
    } else {
      rounds = std::max(2, std::atoi(argv[a]));
    }
  }
#ifdef BENCH_NO_RELEASE
  if (rest) {
    std::fprintf(stderr, "this build has no release of the kept memory\n");
    return 2;
  }
#endif
  QTemporaryDir dir;
  if (!dir.isValid()) return 1;
  const Size sizes[] = {{"24MP", 6000, 4000}, {"50MP", 8688, 5792}};
  std::printf("| picture | kind | scale | step ms | faults a step |\n|---|---|---|---|---|\n");
  for (const Size& size : sizes) {
    const std::vector<unsigned char> rgb[2] = {bench::PhotoLikeRgb(size.width, size.height, 7u),
                                               bench::PhotoLikeRgb(size.width, size.height, 11u)};
    for (int k = 0; k < 3; ++k) {
      QString paths[2];
      for (int p = 0; p < 2; ++p) {
        paths[p] = dir.filePath(
            QStringLiteral("%1-%2-%3.jpg").arg(QLatin1String(size.name)).arg(k).arg(p));
        const std::vector<unsigned char> jpeg =
            bench::EncodeJpeg(rgb[p], size.width, size.height, bench::JpegKind(k));
        QFile out(paths[p]);
        if (!out.open(QIODevice::WriteOnly)) return 1;
        out.write(reinterpret_cast<const char*>(jpeg.data()), qint64(jpeg.size()));
      }
      for (int d : {8, 4, 1}) {
        const QSize cover((size.width + d - 1) / d, (size.height + d - 1) / d);
        std::vector<double> ms;
        std::vector<double> faults;
        for (int r = -2; r < rounds; ++r) {
#ifndef BENCH_NO_RELEASE
          if (rest) JpegPicture::ReleaseKeptMemory();
#endif
          const long f0 = MinorFaults();
          const auto t0 = std::chrono::steady_clock::now();
          JpegPicture picture;
          QImage image;
          if (picture.Open(paths[(r + 2) % 2])) image = picture.Decode(cover);
          const auto t1 = std::chrono::steady_clock::now();
          const long f1 = MinorFaults();
          if (image.isNull()) {
            std::fprintf(stderr, "%s %s 1/%d: no picture\n", size.name, bench::kJpegKindNames[k],
                         d);
            return 1;
          }
          image = QImage();
          if (r < 0) continue;  // the first step of each picture: its pages are fresh
          ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
          faults.push_back(double(f1 - f0));
        }
        std::printf("| %s | %s | 1/%d | %.1f | %.0f |\n", size.name, bench::kJpegKindNames[k], d,
                    Median(ms), Median(faults));
        std::fflush(stdout);
      }
    }
  }
  return 0;
}
