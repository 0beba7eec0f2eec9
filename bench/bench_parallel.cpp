// SPDX-License-Identifier: GPL-3.0-or-later
// Parallel decode benchmark: one picture decoded on 1, 2, 4 and 8 threads of a
// worker pool against TurboJPEG's single-threaded decode at the same scale,
// measured in the same run, for three kinds of file (baseline without restart
// markers, baseline with a marker per MCU row, progressive) at 12, 24 and
// 50 MP and three showings (fit into 1280x800, fit into 481x396, original
// size).
//
//   build/bench/bench_parallel [--rounds=20] --benchmark_out=parallel.json
//       --benchmark_out_format=json
//
// "path/T" is what the picture reader does with T threads: the parallel
// decode, or TurboJPEG when no parallel path takes the file. Each picture and
// showing is one benchmark of N rounds, and every variant decodes once in
// each round (see BM_Compare); its counters are each variant's median
// milliseconds (turbo_ms, path1_ms, ...), the median of its per-round ratios
// to TurboJPEG (path1_ratio, ...), its median minor page faults per decode
// (turbo_faults, ...) and whether a parallel path took the file
// (path2_parallel, ...). The pictures are made in memory at start-up
// (photo-like: gradients, soft shapes, texture, grain; libjpeg quality 90,
// 4:2:0). The load average at start and end goes into the JSON context, as do
// the file sizes and the PSNR of a progressive decode without any AC scan
// against the full decode at 1/8.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <memory>

#include "BenchJpeg.h"
#include "PhotoLike.h"
#include "app/FrmOrvex.h"
#include "components/DriveMap.h"
#include "components/DriveTool.h"
#include "components/PictureBox.h"
#include "decode/JpegLayout.h"
#include "decode/LibjpegBand.h"
#include "decode/ParallelDecode.h"
#include "decode/ProgressiveDc.h"
#include "decode/ProgressiveEntropy.h"
#include "decode/WorkerPool.h"
#include "picture/JpegPicture.h"
#include "picture/PictureDisplay.h"
#include "sequence/FileList.h"
#include "sequence/Navigation.h"

namespace {

constexpr int kPixelFormat = TJPF_BGRX;

struct Size {
  const char* name;
  int width, height;
};
constexpr Size kSizes[] = {{"12MP", 4240, 2832}, {"24MP", 6000, 4000}, {"50MP", 8688, 5792}};

using Kind = bench::JpegKind;
constexpr const auto& kKindNames = bench::kJpegKindNames;

struct Showing {
  const char* name;
  int frameW, frameH;  // 0 for original size
};
constexpr Showing kShowings[] = {
    {"fit1280x800", 1280, 800}, {"fit481x396", 481, 396}, {"original", 0, 0}};

struct File {
  const Size* size;
  Kind kind;
  std::vector<unsigned char> jpeg;
};

std::vector<File>& Files() {
  static std::vector<File> files;
  return files;
}

void MakeFiles() {
  for (const Size& s : kSizes) {
    const std::vector<unsigned char> rgb = bench::PhotoLikeRgb(s.width, s.height);
    std::vector<File> made(3);
    std::vector<std::thread> encoders;
    for (int k = 0; k < 3; ++k) {
      encoders.emplace_back([&, k] {
        made[std::size_t(k)] = {&s, Kind(k), bench::EncodeJpeg(rgb, s.width, s.height, Kind(k))};
      });
    }
    for (auto& t : encoders) t.join();
    for (auto& f : made) Files().push_back(std::move(f));
  }
}

int DenominatorFor(const Size& s, const Showing& show) {
  if (show.frameW == 0) return 1;
  const double k = std::min(double(show.frameW) / s.width, double(show.frameH) / s.height);
  const QSize cover(int(std::ceil(s.width * k)), int(std::ceil(s.height * k)));
  return JpegPicture::ScaleDenominator(QSize(s.width, s.height), cover);
}

struct Output {
  int width, height;
  std::vector<unsigned char> pixels;
};

Output MakeOutput(const Size& s, int d) {
  Output o{(s.width + d - 1) / d, (s.height + d - 1) / d, {}};
  o.pixels.assign(std::size_t(o.width) * o.height * 4, 0);  // touched once, before timing
  return o;
}

bool TurboDecode(tjhandle tj, const File& f, Output& o) {
  return tjDecompress2(tj, f.jpeg.data(), static_cast<unsigned long>(f.jpeg.size()),
                       o.pixels.data(), o.width, o.width * 4, o.height, kPixelFormat,
                       TJFLAG_LIMITSCANS) == 0;
}

// Rounds of one benchmark. In each round the picture is decoded once by every
// variant (TurboJPEG alone, then the reader's path on 1, 2, 4 and 8 threads),
// all in one block of time, so that they meet the same load and clock speed.
// The decode before a decode matters too: a single-threaded progressive decode
// right after a parallel one is about a tenth slower (a passing state: 100 ms
// of idle time before it leaves less than 2 %). So the orders of the rounds
// are a Williams design: over its rounds (twice the variants for an odd
// count, 10 for five) every variant comes after every other one equally often
// and stands in every place equally often. Each variant's figure is the
// median of its rounds, and its ratio the median of the per-round ratios to
// the TurboJPEG decode of the same round.
int g_Rounds = 20;

struct Variant {
  std::string key;  // counter prefix: "turbo", "path1", "path2", ...
  int threads;      // 0: TurboJPEG on its own
  std::vector<double> ms;
  std::vector<double> faults;
  bool parallel = false;
};

// The variant order of every round of a Williams design for n variants.
std::vector<std::vector<std::size_t>> BalancedOrders(std::size_t n) {
  std::vector<std::size_t> first(n);
  for (std::size_t j = 0; j < n; ++j) first[j] = j % 2 == 1 ? (j + 1) / 2 : (n - j / 2) % n;
  std::vector<std::vector<std::size_t>> orders;
  for (std::size_t r = 0; r < n; ++r) {
    std::vector<std::size_t> order(n);
    for (std::size_t j = 0; j < n; ++j) order[j] = (first[j] + r) % n;
    orders.push_back(order);
  }
  if (n % 2 == 1) {
    for (std::size_t r = 0; r < n; ++r) {
      orders.emplace_back(orders[r].rbegin(), orders[r].rend());
    }
  }
  return orders;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

void BM_Compare(benchmark::State& state, const File* f, int d, int maxThreads) {
  decode::WorkerPool& pool = decode::WorkerPool::Shared();
  tjhandle tj = tjInitDecompress();
  // One output buffer for every variant, touched before timing.
  Output o = MakeOutput(*f->size, d);
  const decode::FrameFacts facts{f->size->width, f->size->height, TJCS_YCbCr};
  const decode::OutputTarget target{o.pixels.data(), std::ptrdiff_t(o.width) * 4, o.width, o.height,
                                    kPixelFormat};
  // The picture reader walks the markers once when it opens the file, not in
  // the decoding step.
  decode::JpegLayout layout;
  if (!decode::ReadLayout(f->jpeg.data(), f->jpeg.size(), layout)) {
    state.SkipWithError("marker walk failed");
    tjDestroy(tj);
    return;
  }
  std::vector<Variant> variants;
  variants.push_back({"turbo", 0, {}, {}});
  for (int t : {1, 2, 4, 8}) {
    if (t <= maxThreads) variants.push_back({"path" + std::to_string(t), t, {}, {}});
  }
  // As the reader: on one thread it never offers the file to the parallel
  // paths (JpegPicture::DecodeOnPool), it decodes it as before.
  auto decodeWith = [&](Variant& v) {
    v.parallel = v.threads > 1 &&
                 decode::DecodeParallel(f->jpeg.data(), f->jpeg.size(), layout, facts, d, target,
                                        pool, v.threads) == decode::Outcome::kDecoded;
    return v.parallel || TurboDecode(tj, *f, o);
  };
  // A round that is not counted: the pool's kept buffers grow to this
  // picture's size, TurboJPEG's handle to its tables.
  for (Variant& v : variants) decodeWith(v);

  const std::vector<std::vector<std::size_t>> orders = BalancedOrders(variants.size());
  std::vector<std::vector<double>> ratios(variants.size());
  std::size_t roundNo = 0;
  for (auto _ : state) {
    const std::vector<std::size_t>& order = orders[roundNo++ % orders.size()];
    std::vector<double> round(variants.size());
    for (const std::size_t i : order) {
      Variant& v = variants[i];
      const long faultsBefore = MinorFaults();
      const auto start = std::chrono::steady_clock::now();
      const bool ok = decodeWith(v);
      const auto end = std::chrono::steady_clock::now();
      v.faults.push_back(double(MinorFaults() - faultsBefore));
      benchmark::DoNotOptimize(o.pixels.data());
      if (!ok) state.SkipWithError("decode failed");
      round[i] = std::chrono::duration<double, std::milli>(end - start).count();
      v.ms.push_back(round[i]);
    }
    double total = 0;
    for (std::size_t i = 0; i < variants.size(); ++i) {
      total += round[i];
      ratios[i].push_back(round[i] / round[0]);
    }
    state.SetIterationTime(total / 1000);
  }
  for (std::size_t i = 0; i < variants.size(); ++i) {
    const Variant& v = variants[i];
    state.counters[v.key + "_ms"] = Median(v.ms);
    state.counters[v.key + "_faults"] = Median(v.faults);
    if (i > 0) {
      state.counters[v.key + "_ratio"] = Median(ratios[i]);
      state.counters[v.key + "_parallel"] = v.parallel ? 1 : 0;
    }
  }
  tjDestroy(tj);
}

// The whole step in the real main window, in fit mode with a 481x396
// picture frame: a Right (or Left) key press goes to the window's key handler,
// which shows the next picture (check, read, header, decode on the pool,
// layout, page bar, texts, command refresh); then the frame is painted into an
// offscreen image. Two files of one kind take turns, as stepping does.
class WindowStep {
 public:
  static constexpr int kFrameW = 481;
  static constexpr int kFrameH = 396;

  explicit WindowStep(const QString& folder) : folder_(folder), drives_(DriveMap(folder, {})) {
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    QDir::setCurrent(folder);
    window_ = std::make_unique<FrmOrvex>(drives_);
    window_->Load();
    PictureDisplay& display = window_->Display();
    window_->resize(window_->size() + (QSize(kFrameW, kFrameH) - display.Frame()->InnerSize()));
    QApplication::processEvents();
    window_->Sequence().Files()->SetFolderSelected(true);
    window_->Sequence().Files()->SetPath(QStringLiteral("C:"));
    window_->RunCommand(Command::Fit);
    window_->Sequence().Files()->setFocus();
    QApplication::processEvents();
  }
  ~WindowStep() { window_->close(); }

  bool Ready() const {
    return window_->Display().Frame()->InnerSize() == QSize(kFrameW, kFrameH) &&
           QApplication::focusWidget() == window_->Sequence().Files();
  }
  int IndexOf(const QString& name) const {
    FileList* files = window_->Sequence().Files();
    for (int i = 0; i < files->ListCount(); ++i) {
      if (files->List(i) == name) return i;
    }
    return -1;
  }
  FrmOrvex& Window() { return *window_; }

 private:
  QString folder_;
  QTemporaryDir config_;
  DriveTool drives_;
  std::unique_ptr<FrmOrvex> window_;
};

WindowStep* g_Step = nullptr;

void BM_WindowStep(benchmark::State& state, QString first) {
  if (g_Step == nullptr || !g_Step->Ready()) {
    state.SkipWithError("window not ready");
    return;
  }
  PictureDisplay& display = g_Step->Window().Display();
  const int index = g_Step->IndexOf(first);
  g_Step->Window().Sequence().Files()->SetListIndex(index);
  QImage screen(WindowStep::kFrameW, WindowStep::kFrameH, QImage::Format_RGB32);
  bool right = true;
  for (auto _ : state) {
    QKeyEvent press(QEvent::KeyPress, right ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &press);
    display.Frame()->render(&screen);
    benchmark::DoNotOptimize(screen.constBits());
    right = !right;
  }
  // Right and Left take turns, so an odd number of steps ends on the second file.
  if (g_Step->Window().Sequence().Files()->ListIndex() != index + int(state.iterations() % 2)) {
    state.SkipWithError("the keys did not step between the two files");
  }
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string line;
  std::getline(in, line);
  return line;
}

// PSNR over the colour bytes of two BGRX pictures.
double Psnr(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i % 4 == 3) continue;
    const double e = double(a[i]) - double(b[i]);
    sum += e * e;
    ++n;
  }
  return sum == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 * double(n) / sum);
}

void RecordDcOnlyPsnr(const File& f) {
  decode::JpegLayout layout;
  if (!decode::ReadLayout(f.jpeg.data(), f.jpeg.size(), layout)) return;
  const auto dcOnly = decode::WithoutUnseenScans(f.jpeg.data(), f.jpeg.size(), layout, 8, true);
  const auto kept = decode::WithoutUnseenScans(f.jpeg.data(), f.jpeg.size(), layout, 8, false);
  Output full = MakeOutput(*f.size, 8);
  tjhandle tj = tjInitDecompress();
  TurboDecode(tj, f, full);
  tjDestroy(tj);
  Output approx = MakeOutput(*f.size, 8);
  decode::BandRequest req;
  req.jpeg = dcOnly.data();
  req.size = dcOnly.size();
  req.denominator = 8;
  req.pixelFormat = kPixelFormat;
  req.expectWidth = approx.width;
  req.expectHeight = approx.height;
  req.keepTo = approx.height;
  req.noBlockSmoothing = true;
  req.row = [&](int y) { return approx.pixels.data() + std::size_t(y) * approx.width * 4; };
  const bool ok = decode::DecodeBand(req);
  char text[160];
  std::snprintf(text, sizeof text, "%.2f dB; bytes: file %zu, kept at 1/8 %zu, DC only %zu",
                ok ? Psnr(approx.pixels, full.pixels) : 0.0, f.jpeg.size(), kept.size(),
                dcOnly.size());
  benchmark::AddCustomContext(std::string("psnr_dc_only_") + f.size->name, text);
}

// PSNR of the pool's picture (all its threads) against TurboJPEG's at the
// scale of each showing.
void RecordPathPsnr(const File& f) {
  std::string text;
  tjhandle tj = tjInitDecompress();
  for (const Showing& show : kShowings) {
    const int d = DenominatorFor(*f.size, show);
    Output want = MakeOutput(*f.size, d);
    Output got = MakeOutput(*f.size, d);
    TurboDecode(tj, f, want);
    const decode::FrameFacts facts{f.size->width, f.size->height, TJCS_YCbCr};
    const decode::OutputTarget target{got.pixels.data(), std::ptrdiff_t(got.width) * 4, got.width,
                                      got.height, kPixelFormat};
    decode::WorkerPool& pool = decode::WorkerPool::Shared();
    const bool ok = decode::DecodeParallel(f.jpeg.data(), f.jpeg.size(), facts, d, target, pool,
                                           pool.size()) == decode::Outcome::kDecoded;
    char part[64];
    std::snprintf(part, sizeof part, "%s1/%d %.2f dB", text.empty() ? "" : ", ", d,
                  ok ? Psnr(got.pixels, want.pixels) : 0.0);
    text += part;
  }
  tjDestroy(tj);
  benchmark::AddCustomContext(
      std::string("psnr_path_") + f.size->name + "_" + kKindNames[int(f.kind)], text);
}

// How the entropy-coded bytes spread over the scans of a progressive file
// (per cent of all scans' bytes, in scan order).
void RecordScanSpread(const File& f) {
  const std::vector<std::size_t> bytes = decode::ProgressiveScanBytes(f.jpeg.data(), f.jpeg.size());
  std::size_t total = 0;
  for (const std::size_t b : bytes) total += b;
  std::string text;
  for (const std::size_t b : bytes) {
    char part[16];
    std::snprintf(part, sizeof part, "%s%.1f", text.empty() ? "" : " ",
                  100.0 * double(b) / double(total));
    text += part;
  }
  benchmark::AddCustomContext(std::string("scan_bytes_percent_") + f.size->name, text);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // --rounds=N (ours) is taken out before Google Benchmark reads the rest.
  int kept = 1;
  for (int a = 1; a < argc; ++a) {
    if (std::strncmp(argv[a], "--rounds=", 9) == 0) {
      g_Rounds = std::max(1, std::atoi(argv[a] + 9));
    } else {
      argv[kept++] = argv[a];
    }
  }
  argc = kept;
  benchmark::Initialize(&argc, argv);
  benchmark::AddCustomContext("load_before", LoadAverage());
  benchmark::AddCustomContext("pool_threads", std::to_string(decode::WorkerPool::Shared().size()));
  MakeFiles();
  for (const File& f : Files()) {
    benchmark::AddCustomContext(
        std::string("bytes_") + f.size->name + "_" + kKindNames[int(f.kind)],
        std::to_string(f.jpeg.size()));
    if (f.kind == Kind::kProgressive) {
      RecordDcOnlyPsnr(f);
      RecordScanSpread(f);
    }
    if (f.kind != Kind::kRestartPerRow) RecordPathPsnr(f);
  }
  const int maxThreads = decode::WorkerPool::Shared().size();
  for (const File& f : Files()) {
    for (const Showing& show : kShowings) {
      const std::string name =
          std::string(f.size->name) + "/" + kKindNames[int(f.kind)] + "/" + show.name;
      benchmark::RegisterBenchmark(name.c_str(), BM_Compare, &f, DenominatorFor(*f.size, show),
                                   maxThreads)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(g_Rounds)
          ->Repetitions(1)
          ->UseManualTime();
    }
  }
  // Two 24 MP files of each kind for the window's step.
  QTemporaryDir folder;
  for (const File& f : Files()) {
    if (std::string(f.size->name) != "24MP") continue;
    for (const char* n : {"a", "b"}) {
      QFile out(folder.filePath(QString::fromLatin1(kKindNames[int(f.kind)]) + QLatin1String(n) +
                                QStringLiteral(".jpg")));
      if (!out.open(QIODevice::WriteOnly)) return 1;
      out.write(reinterpret_cast<const char*>(f.jpeg.data()), qint64(f.jpeg.size()));
    }
  }
  WindowStep step(folder.path());
  g_Step = &step;
  for (const char* kind : kKindNames) {
    benchmark::RegisterBenchmark((std::string("24MP/") + kind + "/window-step-481x396").c_str(),
                                 BM_WindowStep, QString::fromLatin1(kind) + QStringLiteral("a.jpg"))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  std::fprintf(stderr, "load average after the run: %s\n", LoadAverage().c_str());
  benchmark::Shutdown();
  return 0;
}
