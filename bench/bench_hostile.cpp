// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile-file benchmark: what each file of a corpus of hostile JPEG files
// costs the picture reader -- the time of one showing (the JPEG check, opening
// with its marker walk and bounds, the decode for a 1280 x 800 fit) and the
// peak memory it adds -- against two real photos measured in the same run.
//
//   build/bench/bench_hostile [FOLDER]
//
// The corpus is made by the program from small seed pictures (and two photo-like
// 24 MP pictures) in FOLDER, or in a temporary folder that is removed after.
// Each file is shown in a child process of its own, three times; the report
// gives the median time and the largest peak-memory growth (VmHWM over the RSS
// the child had before the showing).
#include <fcntl.h>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "picture/HostileJpeg.h"
#include "picture/JpegCheck.h"
#include "picture/JpegPicture.h"
#include "picture/JpegTestEncoder.h"
#include "picture/SmoothJpeg.h"

namespace {

constexpr int kFrameWidth = 1280;
constexpr int kFrameHeight = 800;
constexpr int kRuns = 3;

long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(key);
  while (std::getline(in, line)) {
    if (line.compare(0, n, key) == 0) return std::stol(line.substr(n + 1));
  }
  return -1;
}

// A photo-like picture (gradients, soft texture, grain) encoded with TurboJPEG
// at quality 90, 4:2:0.
QByteArray Photo(int w, int h, bool progressive) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
  std::uint32_t seed = 12345;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      seed ^= seed << 13;
      seed ^= seed >> 17;
      seed ^= seed << 5;
      const int grain = static_cast<int>(seed % 24) - 12;
      const double t = 0.5 + 0.5 * std::sin(x * 0.013) * std::cos(y * 0.011);
      unsigned char* p = rgb.data() + (static_cast<std::size_t>(y) * w + x) * 3;
      p[0] = static_cast<unsigned char>(std::clamp(int(60 + 150 * t) + grain, 0, 255));
      p[1] = static_cast<unsigned char>(std::clamp(int(40 + 120 * (1 - t)) + grain, 0, 255));
      p[2] = static_cast<unsigned char>(std::clamp(int(90 + 80 * t * t) + grain, 0, 255));
    }
  }
  tjhandle tj = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_420, 90,
              progressive ? TJFLAG_PROGRESSIVE : 0);
  QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
  tjFree(out);
  tjDestroy(tj);
  return bytes;
}

QImage Seed(int w, int h) {
  return Quadrants(w, h, 0xFFE02020, 0xFF20E020, 0xFF2020E0, 0xFFF0F0F0);
}

QByteArray Encode(int w, int h, bool grey, bool progressive, bool arithmetic) {
  JpegEncodeOptions o;
  if (grey) o.model = JpegEncodeOptions::Model::kGray;
  o.progressive = progressive;
  o.arithmetic = arithmetic;
  return EncodeJpeg(Seed(w, h), o);
}

struct Entry {
  std::string name;
  std::string how;
  QString path;
  qint64 bytes = 0;
  bool ownSize = false;  // shown at its own size instead of fitted
};

Entry Put(const QString& dir, const std::string& name, const std::string& how,
          const QByteArray& bytes) {
  const QString path = WriteFile(dir, QString::fromStdString(name) + QStringLiteral(".jpg"), bytes);
  return {name, how, path, bytes.size()};
}

// The same file shown at its own size.
Entry AtOwnSize(Entry e) {
  e.name += "-own";
  e.how = "the same at its own size";
  e.ownSize = true;
  return e;
}

// A file of `size` bytes, sparse, holding `head` at the start and FF D9 at the end.
Entry PutSparse(const QString& dir, const std::string& name, const std::string& how,
                const QByteArray& head, off_t size) {
  Entry e = Put(dir, name, how, head);
  const int fd = ::open(QFile::encodeName(e.path).constData(), O_WRONLY);
  if (fd >= 0) {
    if (::ftruncate(fd, size) != 0 || ::pwrite(fd, "\xFF\xD9", 2, size - 2) != 2) {
      std::perror("sparse file");
    }
    ::close(fd);
  }
  e.bytes = size;
  return e;
}

struct Result {
  double ms = 0;
  long peakKb = 0;
  bool shown = false;
  int verdict = 0;
  QSize decoded;
};

// One showing in this process: check, open, decode for the fit size (or the
// picture's own).
Result ShowOnce(const QString& path, bool ownSize) {
  Result r;
  const long before = StatusKb("VmRSS:");
  const auto t0 = std::chrono::steady_clock::now();
  if (IsValidJpeg(path)) {
    JpegPicture pic;
    if (pic.Open(path)) {
      const QSize own = pic.size();
      const double scale = ownSize ? 1.0
                                   : std::min(double(kFrameWidth) / own.width(),
                                              double(kFrameHeight) / own.height());
      const QImage img = pic.Decode(
          QSize(int(std::ceil(own.width() * scale)), int(std::ceil(own.height() * scale))));
      r.shown = !img.isNull();
      r.decoded = img.size();
      // -3: the decode at that scale was refused or failed.
      if (!r.shown) {
        r.verdict = pic.lastVerdict() == JpegVerdict::kAccepted
                        ? -3
                        : 100 + static_cast<int>(pic.lastVerdict());
      }
    } else {
      // -1: refused by the marker walk or by TurboJPEG's header call.
      r.verdict =
          pic.lastVerdict() == JpegVerdict::kAccepted ? -1 : static_cast<int>(pic.lastVerdict());
    }
  } else {
    r.verdict = -2;
  }
  r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  r.peakKb = StatusKb("VmHWM:") - before;
  return r;
}

// The showing in a fresh child, so that every file starts from the same memory.
Result ShowInChild(const QString& path, bool ownSize) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const Result r = ShowOnce(path, ownSize);
    const ssize_t w = ::write(fds[1], &r, sizeof r);
    ::_exit(w == sizeof r ? 0 : 1);
  }
  ::close(fds[1]);
  Result r;
  if (::read(fds[0], &r, sizeof r) != sizeof r) r = {};
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return r;
}

const char* VerdictName(int v) {
  static const char* kNames[] = {
      "accepted",        "too many scans",         "size absurd",
      "image too large", "coefficients too large", "scan work too large"};
  if (v == -1) return "the marker walk or the header";
  if (v == -2) return "the JPEG check";
  if (v == -3) return "the decode failed";
  if (v >= 100) v -= 100;
  return v >= 0 && v < 6 ? kNames[v] : "?";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir temp;
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
  QDir().mkpath(dir);

  std::fprintf(stderr, "making the corpus in %s ...\n", qPrintable(dir));
  const QByteArray greyProg = Encode(64, 64, true, true, false);
  const QByteArray arithProg = Encode(64, 64, true, true, true);
  const QByteArray grey = Encode(64, 64, true, false, false);
  const QByteArray small = EncodeJpeg(Seed(150, 103));
  const QByteArray colour = EncodeJpeg(Seed(64, 48));
  // Without its end marker: what follows is part of its scan.
  const QByteArray smallOpen = small.left(small.size() - 2);
  const QByteArray photoProg = Photo(6000, 4000, true);
  const QByteArray photo50Prog = Photo(8640, 5760, true);
  // Valid, smooth, 100 MP, a few bits a block: libjpeg's decode would keep
  // 302 MB of coefficients, the pool's progressive one at 1/8 110 MB.
  const Entry smooth =
      Put(dir, "smooth-100mp-progressive", "12288x8192 4:2:0 gradient, progressive",
          SmoothGradientJpeg(12288, 8192, true));
  const Entry smoothTwin = Put(dir, "smooth-100mp-baseline", "its baseline twin",
                               SmoothGradientJpeg(12288, 8192, false));
  // Beyond the bounds for libjpeg's decode (288 MB of coefficients, 2 MiB of
  // data), so fitted it goes to the pool's progressive decoder alone, which
  // keeps only the DC; the padding is in the DC scan it decodes.
  const Entry dcPadded =
      Put(dir, "prog-12000-dc-scan-2MiB", "grey progressive 12000^2, 2 MiB of 0x55 in its DC scan",
          PadFirstScan(ForgeSize(greyProg, 12000, 12000), 2 << 20, '\x55'));
  constexpr int kBig = 23168;
  constexpr qsizetype kClaim = 1200 * 1024;
  std::vector<Entry> corpus = {
      Put(dir, "photo-24mp", "reference: 6000x4000 4:2:0 q90 baseline", Photo(6000, 4000, false)),
      Put(dir, "photo-24mp-progressive", "reference: the same, progressive", photoProg),
      Put(dir, "photo-50mp-progressive", "reference: 8640x5760, progressive", photo50Prog),
      smooth,
      AtOwnSize(smooth),
      smoothTwin,
      AtOwnSize(smoothTwin),
      // The first scan (the DC of all three components) written again and
      // again: libjpeg warns of an inconsistent progression and decodes them all.
      Put(dir, "prog-24mp-dc-first-x100", "the 24 MP progressive photo, first scan 100 times",
          RepeatFirstScan(photoProg, 100)),
      Put(dir, "prog-24mp-dc-first-x400", "the same, 400 times", RepeatFirstScan(photoProg, 400)),
      Put(dir, "prog-50mp-dc-first-x100", "the 50 MP progressive photo, first scan 100 times",
          RepeatFirstScan(photo50Prog, 100)),
      Put(dir, "prog-50mp-dc-first-x400", "the same, 400 times", RepeatFirstScan(photo50Prog, 400)),
      Put(dir, "prog-6scans-23168", "grey progressive, its own 6 scans, 23168^2, 1.2 MB data",
          PadBeforeEnd(ForgeSize(greyProg, kBig, kBig), kClaim, '\x55')),
      Put(dir, "prog-499scans-23168", "the same with 499 scans",
          PadBeforeEnd(ForgeSize(RepeatLastScan(greyProg, 499), kBig, kBig), kClaim, '\x55')),
      Put(dir, "prog-5000scans-23168", "the same with 5000 scans",
          PadBeforeEnd(ForgeSize(RepeatLastScan(greyProg, 5000), kBig, kBig), kClaim, '\x55')),
      Put(dir, "arith-prog-100scans-zeros",
          "arithmetic progressive, 100 scans, 23168^2, 16 KB zeros",
          PadBeforeEnd(ForgeSize(RepeatLastScan(arithProg, 100), kBig, kBig), 16 * 1024, '\0')),
      Put(dir, "arith-prog-100scans-data", "the same with 32 KB of data",
          PadBeforeEnd(ForgeSize(RepeatLastScan(arithProg, 100), kBig, kBig), 32 * 1024, '\x55')),
      Put(dir, "arith-prog-6scans-data", "arithmetic progressive, own scans, 23168^2, 32 KB data",
          PadBeforeEnd(ForgeSize(arithProg, kBig, kBig), 32 * 1024, '\x55')),
      Put(dir, "baseline-65500-9MiB-zeros", "grey baseline claiming 65500^2, 9 MiB zeros",
          PadBeforeEnd(ForgeSize(grey, 65500, 65500), 9 << 20, '\0')),
      Put(dir, "baseline-65500-9MiB-data", "the same with 9 MiB of 0x55",
          PadBeforeEnd(ForgeSize(grey, 65500, 65500), 9 << 20, '\x55')),
      Put(dir, "baseline-16000-9MiB-data", "grey baseline 16000^2 backed by 9 MiB of 0x55",
          PadBeforeEnd(ForgeSize(grey, 16000, 16000), 9 << 20, '\x55')),
      Put(dir, "baseline-65500-34MiB-data", "grey baseline 65500^2 backed by 34 MiB of 0x55",
          PadBeforeEnd(ForgeSize(grey, 65500, 65500), 34 << 20, '\x55')),
      // The most a hostile file gets within the bounds: a progressive claim
      // whose coefficients its data pays for, and an arithmetic sequential one
      // at the free work allowance.
      Put(dir, "prog-16000-6scans-4MiB", "grey progressive 16000^2, own 6 scans, 4 MiB data",
          PadBeforeEnd(ForgeSize(greyProg, 16000, 16000), 4 << 20, '\x55')),
      dcPadded,
      AtOwnSize(dcPadded),
      Put(dir, "arith-seq-5792-32KB", "grey arithmetic sequential 5792^2, 32 KB data",
          PadBeforeEnd(ForgeSize(Encode(64, 64, true, false, true), 5792, 5792), 32 * 1024,
                       '\x55')),
      PutSparse(dir, "sparse-1GiB-picture-first", "150x103 picture, then a 1 GiB hole, FF D9",
                small, off_t{1} << 30),
      PutSparse(dir, "sparse-1GiB-open-scan", "the same without the picture's end marker",
                smallOpen, off_t{1} << 30),
      Put(dir, "stray-byte-after-app0", "one 0x00 between APP0 and DQT",
          InsertAfterApp0(colour, QByteArray(1, '\0'))),
  };

  std::printf("| file | what | bytes | result | median ms | peak +MB | x 24 MP photo |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  double reference = 0;
  for (const Entry& e : corpus) {
    std::vector<Result> runs;
    for (int k = 0; k < kRuns; ++k) runs.push_back(ShowInChild(e.path, e.ownSize));
    std::vector<double> ms;
    long peak = 0;
    for (const Result& r : runs) {
      ms.push_back(r.ms);
      peak = std::max(peak, r.peakKb);
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    if (e.name == "photo-24mp") reference = median;
    const Result& r = runs.front();
    char result[96];
    if (r.shown) {
      std::snprintf(result, sizeof result, "shown (%dx%d decoded)", r.decoded.width(),
                    r.decoded.height());
    } else {
      std::snprintf(result, sizeof result, "refused%s: %s", r.verdict >= 100 ? " at its scale" : "",
                    VerdictName(r.verdict));
    }
    std::printf("| %s | %s | %lld | %s | %.1f | %.1f | %.2f |\n", e.name.c_str(), e.how.c_str(),
                static_cast<long long>(e.bytes), result, median, peak / 1024.0,
                reference > 0 ? median / reference : 0.0);
    std::fflush(stdout);
  }
  return 0;
}
