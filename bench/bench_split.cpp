// SPDX-License-Identifier: GPL-3.0-or-later
// Split decoder benchmark: baseline JPEG files without restart markers, decoded
// by the self-synchronising split on 1, 2, 4 and 8 threads of a worker pool,
// against single-threaded TurboJPEG at the same scale in the same run (the
// viewer's path without the split). Photo-like 4:2:0 quality-90 pictures of
// 12, 24 and 50 MP are made at start; each figure is the median of the runs.
//
//   build/bench/bench_split [runs] [--json FILE] [--phases]
//
// --phases adds, for 1 and 8 threads, each step's wall-clock time, processor
// time over all threads and longest task (averages over the runs).
// Prints a table of milliseconds and ratios to the baseline, the load average
// before and after, and how far each chunk's decoding ran before it was in
// step with its left neighbour's.
#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "PhotoLike.h"
#include "decode/JpegLayout.h"
#include "decode/SplitEntropy.h"
#include "decode/WorkerPool.h"
#include "picture/JpegPicture.h"

namespace {

// Encodes three pictures in memory, then times each picture at each fit. A round is one TurboJPEG
// decode followed by split decodes on 1, 2, 4 and 8 threads, all writing into the same output
// buffer, so the contenders share the machine's state of the moment. Index i ties the thread
// counts, pools, timings and phase sums together and must mean the same in all four. Medians go to
// the table and to a JSON string that is written out at the end.
struct Picture {
  const char* name;
  int width;
  int height;
  std::vector<unsigned char> jpeg;
};

// The benchmarks' photo-like picture, coded by TurboJPEG at quality 90, 4:2:0.
std::vector<unsigned char> MakeJpeg(int w, int h) {
  // The null buffer makes TurboJPEG allocate the output itself, so it has to go back through
  // tjFree after the copy. Pitch 0 means tightly packed rows, here w * 3 bytes.
  const std::vector<unsigned char> rgb = bench::PhotoLikeRgb(w, h);
  tjhandle tj = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_420, 90, 0);
  std::vector<unsigned char> jpeg(out, out + size);
  tjFree(out);
  tjDestroy(tj);
  return jpeg;
}

// The steady clock does not jump when the system time is set; only differences between two calls
// mean anything.
double NowMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the upper middle
// value: {1, 2, 3, 4} yields v[2], which is 3.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::string LoadAverage() {
  std::ifstream f("/proc/loadavg");
  std::string a, b, c;
  f >> a >> b >> c;
  return a + " " + b + " " + c;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 7;
  std::string jsonPath;
  bool phases = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--phases") == 0) {
      phases = true;
    } else if (std::strcmp(argv[i], "--json") == 0 && i + 1 < argc) {
      jsonPath = argv[++i];
    } else {
      runs = std::max(1, std::atoi(argv[i]));
    }
  }
  const std::string loadBefore = LoadAverage();
  std::vector<Picture> pictures = {
      {"12MP", 4240, 2832, {}}, {"24MP", 6000, 4000, {}}, {"50MP", 8688, 5792, {}}};
  for (Picture& p : pictures) p.jpeg = MakeJpeg(p.width, p.height);

  const int threadCounts[] = {1, 2, 4, 8};
  std::vector<std::unique_ptr<decode::WorkerPool>> pools;
  for (int t : threadCounts) pools.push_back(std::make_unique<decode::WorkerPool>(t));

  struct Fit {
    const char* name;
    int w;
    int h;
  };
  const Fit fits[] = {{"fit 481x396", 481, 396}, {"fit 1280x800", 1280, 800}, {"original", 0, 0}};

  std::printf("load before: %s\n", loadBefore.c_str());
  std::printf("%-5s %-13s %3s %9s %9s %9s %9s %9s   ratios 1/2/4/8\n", "pic", "mode", "1/d",
              "turbo ms", "1 thr", "2 thr", "4 thr", "8 thr");
  std::string json = "[\n";
  tjhandle tj = tjInitDecompress();
  std::vector<std::uint64_t> syncBits;
  for (const Picture& p : pictures) {
    // The marker walk, which the picture reader makes before the decode.
    decode::JpegLayout layout;
    if (!decode::ReadLayout(p.jpeg.data(), p.jpeg.size(), layout)) return 1;
    for (const Fit& fit : fits) {
      const int d =
          fit.w == 0 ? 1
                     : JpegPicture::ScaleDenominator(QSize(p.width, p.height), QSize(fit.w, fit.h));
      const int w = (p.width + d - 1) / d;
      const int h = (p.height + d - 1) / d;
      std::vector<unsigned char> out(static_cast<std::size_t>(w) * h * 4);
      std::vector<double> base;
      std::vector<std::vector<double>> split(4);
      std::vector<decode::SplitStats> phaseSums(4);
      bool ok = true;
      for (int r = 0; r < runs + 1; ++r) {  // the first run warms the buffers
        double t0 = NowMs();
        tjDecompress2(tj, p.jpeg.data(), static_cast<unsigned long>(p.jpeg.size()), out.data(), w,
                      w * 4, h, TJPF_BGRX, 0);
        if (r > 0) base.push_back(NowMs() - t0);
        for (int i = 0; i < 4; ++i) {
          decode::SplitOptions options;
          options.threads = threadCounts[i];
          decode::WorkerPool* pool = pools[static_cast<std::size_t>(i)].get();
          const decode::RunTasks run = [pool](int count, const std::function<void(int)>& task) {
            pool->Run(count, task);
          };
          decode::SplitStats stats;
          const decode::PixelTarget target{out.data(), static_cast<std::ptrdiff_t>(w) * 4, w, h};
          t0 = NowMs();
          ok = decode::SplitDecodePicture(
                   p.jpeg.data(), p.jpeg.size(), d, target, options,
                   threadCounts[i] == 1 ? decode::RunTasks(decode::RunInline) : run, &stats,
                   &layout) &&
               ok;
          if (r > 0) {
            split[static_cast<std::size_t>(i)].push_back(NowMs() - t0);
            auto& sum = phaseSums[static_cast<std::size_t>(i)].phases;
            for (std::size_t k = 0; k < sum.size(); ++k) {
              sum[k].wallNs += stats.phases[k].wallNs;
              sum[k].cpuNs += stats.phases[k].cpuNs;
              sum[k].maxTaskNs += stats.phases[k].maxTaskNs;
              sum[k].tasks = stats.phases[k].tasks;
            }
          }
          if (r == 1 && threadCounts[i] == 8 && d == 8) {
            for (int c = 1; c < stats.chunks; ++c) syncBits.push_back(stats.syncBits[c]);
          }
        }
      }
      const double b = Median(base);
      std::printf("%-5s %-13s %3d %9.1f", p.name, fit.name, d, b);
      std::vector<double> ms;
      for (auto& v : split) ms.push_back(Median(v));
      for (double m : ms) std::printf(" %9.1f", m);
      std::printf("   %.2f %.2f %.2f %.2f%s\n", ms[0] / b, ms[1] / b, ms[2] / b, ms[3] / b,
                  ok ? "" : "  (split refused!)");
      if (phases) {
        static const char* const kPhaseNames[] = {"header",  "scan",      "decode", "sync",
                                                  "combine", "transform", "colour"};
        for (int i : {0, 3}) {
          std::printf("      %d thr, ms per decode (wall / cpu / longest task):", threadCounts[i]);
          const auto& sum = phaseSums[static_cast<std::size_t>(i)].phases;
          double wallSum = 0;
          for (std::size_t k = 0; k < sum.size(); ++k) {
            const double wall = sum[k].wallNs / 1e6 / runs;
            wallSum += wall;
            std::printf(" %s %.1f/%.1f/%.1f", kPhaseNames[k], wall, sum[k].cpuNs / 1e6 / runs,
                        sum[k].maxTaskNs / 1e6 / runs);
          }
          std::printf("; other %.1f\n", ms[static_cast<std::size_t>(i)] - wallSum);
        }
      }
      char line[512];
      std::snprintf(line, sizeof line,
                    "  {\"picture\": \"%s\", \"mode\": \"%s\", \"denominator\": %d, "
                    "\"turbo_ms\": %.2f, \"split_ms\": {\"1\": %.2f, \"2\": %.2f, \"4\": %.2f, "
                    "\"8\": %.2f}},\n",
                    p.name, fit.name, d, b, ms[0], ms[1], ms[2], ms[3]);
      json += line;
    }
  }
  tjDestroy(tj);
  if (json.size() > 2) json.erase(json.size() - 2, 1);
  json += "]\n";
  std::sort(syncBits.begin(), syncBits.end());
  if (!syncBits.empty()) {
    std::printf(
        "bits each chunk decoded before in step (8 threads, all pictures): median %llu, "
        "max %llu of %zu\n",
        static_cast<unsigned long long>(syncBits[syncBits.size() / 2]),
        static_cast<unsigned long long>(syncBits.back()), syncBits.size());
  }
  std::printf("load after: %s\n", LoadAverage().c_str());
  if (!jsonPath.empty()) std::ofstream(jsonPath) << json;
  return 0;
}
