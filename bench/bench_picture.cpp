// SPDX-License-Identifier: GPL-3.0-or-later
// Picture benchmark: the cost of showing a JPEG (check, read, header, scaled
// decode, one paint of the image view) against plain decode-and-scale
// baselines, measured in the same run, plus the peak memory of a showing.
//
//   build/bench/bench_picture [--benchmark_repetitions=N] [google benchmark flags]
//
// The pictures are made by the program itself (photo-like: gradients, soft
// shapes, fine texture and grain; TurboJPEG quality 90) in a temporary folder.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <turbojpeg.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSlider>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/FrmOrvex.h"
#include "components/DriveMap.h"
#include "components/DriveTool.h"
#include "components/PictureBox.h"
#include "picture/ImageView.h"
#include "picture/JpegCheck.h"
#include "picture/JpegPicture.h"
#include "picture/PictureDisplay.h"
#include "sequence/FileList.h"
#include "sequence/Navigation.h"

namespace {

// The picture area the "fit" showings aim at, in device pixels.
constexpr int kFrameWidth = 1280;
constexpr int kFrameHeight = 800;
constexpr int kJpegQuality = 90;
constexpr double kZoom = 5.0;

// Pictures() fills in the shape and coding of each entry, and MakePicture() adds path and bytes
// once the file has been written. Until then path is empty, so nothing may be opened from an entry
// before main() has joined the maker threads.
struct Picture {
  std::string name;
  int width;
  int height;
  int subsamp;
  bool progressive;
  QString path;
  qint64 bytes = 0;
};

std::vector<Picture>& Pictures() {
  // The maker threads, the registered benchmarks and Find() hold references or pointers to these
  // elements, so the vector must not grow or shrink once main() has started using it. The two 24
  // MP variants keep the 6000x4000 size of the plain one, so they differ from it in coding and not
  // in pixel count.
  static std::vector<Picture> pictures = {
      {"2MP", 1732, 1155, TJSAMP_420, false, {}},
      {"12MP", 4243, 2828, TJSAMP_420, false, {}},
      {"24MP", 6000, 4000, TJSAMP_420, false, {}},
      {"50MP", 8660, 5774, TJSAMP_420, false, {}},
      {"24MP-progressive", 6000, 4000, TJSAMP_420, true, {}},
      {"24MP-444", 6000, 4000, TJSAMP_444, false, {}},
  };
  return pictures;
}

const Picture& Find(const std::string& name) {
  for (const Picture& p : Pictures()) {
    if (p.name == name) return p;
  }
  // A name that is not in the list ends the program, so a mistyped name in a caller cannot turn
  // into a benchmark of some other picture.
  std::abort();
}

// ---- making the pictures ---------------------------------------------------

struct Blob {
  // Centre and radius are in picture pixels. The colour offsets are what the blob adds at its
  // centre, they may be negative, and they fade to nothing at the radius.
  double cx, cy, radius;
  double dr, dg, db;
};

// Fills rows [y0, y1) of an RGB buffer with a photo-like scene.
void PaintRows(std::vector<unsigned char>& rgb, int w, int h, int y0, int y1,
               const std::vector<Blob>& blobs, const std::vector<float>& texA,
               const std::vector<float>& texB) {
  // These periods are also the row strides of texA and texB, so they must equal the sizes
  // MakePicture() passes to Texture(). As 512 and 389 share no factor, the sum of the two repeats
  // only after 512 * 389 = 199168 pixels, far wider than the widest picture here.
  constexpr int kTexA = 512;
  constexpr int kTexB = 389;  // a second period so the texture does not repeat visibly
  for (int y = y0; y < y1; ++y) {
    // The noise state starts from the row number alone, so a row gets the same grain whichever
    // thread paints it, and the picture does not depend on the number of threads. Row 1, for
    // example, starts with 0x9E3779B9 ^ 0x9E3779B1 = 8. The arithmetic is unsigned and wraps by
    // design.
    std::uint32_t seed = 0x9E3779B9u ^ static_cast<std::uint32_t>(y * 2654435761u);
    unsigned char* row = rgb.data() + static_cast<std::size_t>(y) * w * 3;
    const double fy = static_cast<double>(y) / h;
    // Blobs that touch this row, with their horizontal reach.
    std::vector<const Blob*> active;
    for (const Blob& b : blobs) {
      // Picking the blobs by row first keeps the inner loop short. A blob that passes may still
      // miss many pixels of the row, which the test on t below sorts out.
      if (std::abs(y - b.cy) < b.radius) active.push_back(&b);
    }
    for (int x = 0; x < w; ++x) {
      const double fx = static_cast<double>(x) / w;
      double r = 60 + 120 * fx + 30 * fy;
      double g = 80 + 70 * fy + 50 * (1 - fx);
      double b = 170 - 90 * fy + 20 * fx;
      for (const Blob* blob : active) {
        const double dx = x - blob->cx;
        const double dy = y - blob->cy;
        // t is 1 at the centre, 0 on the circle and negative outside it. The curve below maps 1 to
        // 1, 0.5 to 0.25 * 2 = 0.5 and 0 to 0, and it is flat at both ends, so a blob leaves no
        // hard edge that would add detail for the encoder.
        const double t = 1 - (dx * dx + dy * dy) / (blob->radius * blob->radius);
        if (t > 0) {
          const double s = t * t * (3 - 2 * t);  // soft edge
          r += blob->dr * s;
          g += blob->dg * s;
          b += blob->db * s;
        }
      }
      const double tex =
          texA[(y % kTexA) * kTexA + (x % kTexA)] + texB[(y % kTexB) * kTexB + (x % kTexB)];
      // One xorshift step per pixel supplies the four noise values below, taken from separate
      // groups of four bits. Each group gives 0 to 15, so taking off 7.5 centres it on zero and
      // the grain does not shift the mean brightness.
      seed ^= seed << 13;
      seed ^= seed >> 17;
      seed ^= seed << 5;
      // Sensor-like grain: a shared part and a part of each channel's own.
      const double grain = static_cast<int>(seed & 15) - 7.5;
      const double gr = static_cast<int>((seed >> 8) & 15) - 7.5;
      const double gg = static_cast<int>((seed >> 16) & 15) - 7.5;
      const double gb = static_cast<int>((seed >> 24) & 15) - 7.5;
      auto put = [](double v) {
        // The value is cut to an integer before it is clamped, so 271.9 becomes 271 and then 255,
        // and -0.6 becomes 0. Without the clamp, sums outside 0 to 255 would wrap round and show
        // as stray bright or dark pixels.
        return static_cast<unsigned char>(std::clamp(static_cast<int>(v), 0, 255));
      };
      row[x * 3 + 0] = put(r + tex + grain + gr);
      row[x * 3 + 1] = put(g + tex + grain * 0.8 + gg);
      row[x * 3 + 2] = put(b + tex * 0.7 + grain * 1.1 + gb);
    }
  }
}

std::vector<float> Texture(int size, std::mt19937& rng) {
  // Value noise on a coarse grid, interpolated, plus fine ripples.
  const int grid = 16;
  std::uniform_real_distribution<float> u(-1, 1);
  // The two extra lattice points per side cover the right and lower neighbours read below. With
  // size 389 there are 389 / 16 + 2 = 26 points; the last pixel, 388, lies at 24.25 and reads
  // points 24 and 25, the last one there is.
  std::vector<float> lattice((size / grid + 2) * (size / grid + 2));
  for (float& v : lattice) v = u(rng);
  const int lw = size / grid + 2;
  std::vector<float> tex(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float gx = static_cast<float>(x) / grid, gy = static_cast<float>(y) / grid;
      const int ix = static_cast<int>(gx), iy = static_cast<int>(gy);
      const float tx = gx - ix, ty = gy - iy;
      const float a = lattice[iy * lw + ix], b = lattice[iy * lw + ix + 1];
      const float c = lattice[(iy + 1) * lw + ix], d = lattice[(iy + 1) * lw + ix + 1];
      const float v = (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
      // The interpolated noise stays within -9 to 9 and the ripple within -3 to 3, so one texture
      // moves a channel by at most 12 levels and the two added in PaintRows() by at most 24.
      tex[y * size + x] = 9 * v + 3 * std::sin(x * 0.9f + y * 0.35f);
    }
  }
  return tex;
}

void MakePicture(Picture& p, const QString& dir, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<Blob> blobs;
  std::uniform_real_distribution<double> u(0, 1);
  const double side = std::min(p.width, p.height);
  for (int i = 0; i < 14; ++i) {
    // The radius runs from 5 % to 30 % of the shorter side, which is 200 to 1200 pixels for a
    // 4000-pixel side, and the colour offsets from -90 to 90. A braced list is evaluated from left
    // to right, so the random draws reach the fields in a fixed order and one seed gives one
    // scene.
    blobs.push_back({u(rng) * p.width, u(rng) * p.height, side * (0.05 + 0.25 * u(rng)),
                     (u(rng) - 0.5) * 180, (u(rng) - 0.5) * 180, (u(rng) - 0.5) * 180});
  }
  const std::vector<float> texA = Texture(512, rng);
  const std::vector<float> texB = Texture(389, rng);
  std::vector<unsigned char> rgb(static_cast<std::size_t>(p.width) * p.height * 3);
  const int threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    // Neighbouring bands share their boundary value, so no row is left out or painted twice even
    // when the height does not divide evenly. With 1155 rows and 8 threads the first band is 0 to
    // 144, the second 144 to 288 and the last ends at 1155. The threads write to separate rows of
    // rgb and need no lock.
    const int y0 = p.height * t / threads, y1 = p.height * (t + 1) / threads;
    pool.emplace_back(
        [&, y0, y1] { PaintRows(rgb, p.width, p.height, y0, y1, blobs, texA, texB); });
  }
  for (std::thread& t : pool) t.join();

  tjhandle tj = tjInitCompress();
  // With a null buffer and size 0, tjCompress2() allocates the output itself, and that memory has
  // to go back through tjFree(). The pitch of 0 passed below means tightly packed rows, which is
  // how PaintRows() lays them out.
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  const int flags = p.progressive ? TJFLAG_PROGRESSIVE : 0;
  if (tjCompress2(tj, rgb.data(), p.width, 0, p.height, TJPF_RGB, &jpeg, &size, p.subsamp,
                  kJpegQuality, flags) != 0) {
    std::fprintf(stderr, "encoding %s failed: %s\n", p.name.c_str(), tjGetErrorStr2(tj));
    std::abort();
  }
  p.path = dir + QLatin1Char('/') + QString::fromStdString(p.name) + QStringLiteral(".jpg");
  QFile f(p.path);
  if (!f.open(QIODevice::WriteOnly) ||
      f.write(reinterpret_cast<const char*>(jpeg), static_cast<qint64>(size)) !=
          static_cast<qint64>(size)) {
    std::abort();
  }
  p.bytes = static_cast<qint64>(size);
  tjFree(jpeg);
  tjDestroy(tj);
}

// ---- the paths being measured ----------------------------------------------

QSize FitSize(int w, int h, int frameWidth = kFrameWidth, int frameHeight = kFrameHeight) {
  // The smaller of the two ratios makes the picture fit both ways and keeps its proportions.
  // 6000x4000 in 1280x800 gives min(0.213, 0.2) = 0.2 and so 1200x800. Pictures smaller than the
  // frame would be enlarged, as the ratio is not capped at 1.
  const double s =
      std::min(static_cast<double>(frameWidth) / w, static_cast<double>(frameHeight) / h);
  return QSize(static_cast<int>(std::lround(w * s)), static_cast<int>(std::lround(h * s)));
}

QImage& Viewport() {
  // Made on first use and then shared by the benchmarks that paint, so its allocation is not part
  // of later measurements. Nothing clears it between paints; a paint simply overwrites the part it
  // covers.
  static QImage target(kFrameWidth, kFrameHeight, QImage::Format_RGB32);
  return target;
}

// Our showing: check, open, decode for the cover size, hand to the view, paint
// the exposed part into the viewport.
QImage ShowOurs(const Picture& p, ImageView& view, QSize shown, QRect exposed) {
  // Failures along this path abort the program, since a showing that stopped early would otherwise
  // count as a very fast one.
  if (!IsValidJpeg(p.path)) std::abort();
  JpegPicture pic;
  if (!pic.Open(p.path)) std::abort();
  QImage img = pic.Decode(JpegPicture::CoverSize(shown, 1.0));
  if (img.isNull()) std::abort();
  view.resize(shown);
  view.SetPicture(img);
  // The region is in the view's own coordinates, and its top left corner lands at the origin of
  // the viewport image. A small part from the middle of a huge view can therefore be painted into
  // a 1280x800 target.
  view.render(&Viewport(), QPoint(), QRegion(exposed));
  return img;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) std::abort();
  return f.readAll();
}

// Bare TurboJPEG: read the file, read the header, decode at 1/denominator.
QImage TurboDecode(const QString& path, int denominator) {
  const QByteArray data = ReadAll(path);
  // The handle is made and destroyed in each call, so its set-up is part of the time of the
  // baselines that use this function.
  tjhandle tj = tjInitDecompress();
  int w = 0, h = 0, ss = 0, cs = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
  const auto n = static_cast<unsigned long>(data.size());
  if (tjDecompressHeader3(tj, bytes, n, &w, &h, &ss, &cs) != 0) std::abort();
  // Rounding up matches how TurboJPEG computes scaled sizes, and tjDecompress2() picks its scale
  // from the size it is given. A width of 4243 at 1/8 is (4243 + 7) / 8 = 531; with 530 the 1/8
  // scale would no longer fit and the call would fail.
  const int sw = (w + denominator - 1) / denominator, sh = (h + denominator - 1) / denominator;
  QImage img(sw, sh, QImage::Format_RGB32);
  if (tjDecompress2(tj, bytes, n, img.bits(), sw, static_cast<int>(img.bytesPerLine()), sh,
                    TJPF_BGRX, 0) != 0) {
    std::abort();
  }
  tjDestroy(tj);
  return img;
}

void BM_FitOurs(benchmark::State& state, const Picture* p) {
  ImageView view;
  const QSize fit = FitSize(p->width, p->height);
  for (auto _ : state) {
    QImage img = ShowOurs(*p, view, fit, QRect(QPoint(), fit));
    benchmark::DoNotOptimize(img.constBits());
  }
}

// The whole showing in the real window: the file list's index is assigned,
// which runs ShowPicture (check, header, decode, layout, page bar, texts) and
// the command refresh, then the picture frame is painted offscreen.
class WindowBench {
 public:
  // The environment variable and the current folder must be set before the window is constructed,
  // which is why the window is made in the body and not in the initialiser list. Showing the
  // folder and choosing fit mode come last, when the frame already has its final size.
  explicit WindowBench(const QString& folder) : m_Drives(DriveMap(folder, {})) {
    qputenv("XDG_CONFIG_HOME", m_Config.path().toLocal8Bit());
    QDir::setCurrent(folder);
    m_Window = std::make_unique<FrmOrvex>(m_Drives);
    m_Window->Load();
    PictureDisplay& display = m_Window->Display();
    // Size the window so the frame's inner area is the bench's frame.
    const QSize grow = QSize(kFrameWidth, kFrameHeight) - display.Frame()->InnerSize();
    // The window is larger than its picture frame by an amount not known beforehand, so the
    // missing difference is added to the current window size. The events are processed so that the
    // layout takes effect; BM_FitWindow() checks the result before it measures.
    m_Window->resize(m_Window->size() + grow);
    QApplication::processEvents();
    m_Window->Sequence().Files()->SetFolderSelected(true);
    m_Window->Sequence().Files()->SetPath(QStringLiteral("C:"));
    m_Window->RunCommand(Command::Fit);
  }
  ~WindowBench() { m_Window->close(); }
  FrmOrvex& Window() { return *m_Window; }
  int IndexOf(const QString& path) const {
    const QString name = QFileInfo(path).fileName();
    FileList* files = m_Window->Sequence().Files();
    for (int i = 0; i < files->ListCount(); ++i) {
      if (files->List(i) == name) return i;
    }
    std::abort();
  }

 private:
  // Members are destroyed in reverse order, so the window goes first, then the drive tool it was
  // built with, and the temporary configuration folder last.
  QTemporaryDir m_Config;
  DriveTool m_Drives;
  std::unique_ptr<FrmOrvex> m_Window;
};

// Not owned: it points to a local object of main(), which sets it before the benchmarks run and
// outlives them. The benchmark functions reach the one shared window through it.
WindowBench* g_WindowBench = nullptr;

void BM_FitWindow(benchmark::State& state, const Picture* p) {
  FrmOrvex& w = g_WindowBench->Window();
  const int index = g_WindowBench->IndexOf(p->path);
  PictureDisplay& display = w.Display();
  if (display.Frame()->InnerSize() != QSize(kFrameWidth, kFrameHeight)) std::abort();
  for (auto _ : state) {
    w.Sequence().Files()->SetListIndex(index);
    display.Frame()->render(&Viewport());
    benchmark::DoNotOptimize(Viewport().constBits());
  }
  // Checked after the loop so that it costs no measured time. A width one pixel off is accepted as
  // rounding: for 6000x4000 the expected width is 1200, and 1199 or 1201 pass as well.
  if (display.Image()->size() != FitSize(p->width, p->height) &&
      std::abs(display.Image()->width() - FitSize(p->width, p->height).width()) > 1) {
    std::abort();
  }
}

// A small frame, where a large picture is shrunk further than the 1/8 decode
// goes: the image element shrinks the rest into a copy of the shown size with
// an area filter (A does the same smooth scale).
constexpr int kSmallFrameWidth = 320;
constexpr int kSmallFrameHeight = 200;

void BM_FitSmallOurs(benchmark::State& state, const Picture* p) {
  ImageView view;
  // For 6000x4000 the fit is 300x200, while the 1/8 decode gives 750x500. A shrink by a further
  // 2.5 is therefore left to the view, and the check after the loop makes sure that its shrunk
  // copy really has the fitted size.
  const QSize fit = FitSize(p->width, p->height, kSmallFrameWidth, kSmallFrameHeight);
  for (auto _ : state) {
    QImage img = ShowOurs(*p, view, fit, QRect(QPoint(), fit));
    benchmark::DoNotOptimize(img.constBits());
  }
  if (view.ShrunkCopySize() != fit) std::abort();
}

void BM_FitSmallScaledDecode(benchmark::State& state, const Picture* p) {
  const QSize fit = FitSize(p->width, p->height, kSmallFrameWidth, kSmallFrameHeight);
  for (auto _ : state) {
    QImage img =
        TurboDecode(p->path, 8).scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    benchmark::DoNotOptimize(img.constBits());
  }
}

void BM_FitScaledDecode(benchmark::State& state, const Picture* p) {
  const QSize fit = FitSize(p->width, p->height);
  // The scale is chosen by the same function the picture reader offers, and outside the loop, so
  // the baseline pays only for decoding and scaling.
  const int d = JpegPicture::ScaleDenominator(QSize(p->width, p->height), fit);
  for (auto _ : state) {
    QImage img =
        TurboDecode(p->path, d).scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    benchmark::DoNotOptimize(img.constBits());
  }
}

void BM_FitFullDecode(benchmark::State& state, const Picture* p) {
  const QSize fit = FitSize(p->width, p->height);
  for (auto _ : state) {
    QImage img =
        TurboDecode(p->path, 1).scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    benchmark::DoNotOptimize(img.constBits());
  }
}

// The floor no DCT scale goes below: reading the file and decoding at 1/8,
// which still runs the whole entropy decoding.
void BM_DecodeEighth(benchmark::State& state, const Picture* p) {
  for (auto _ : state) {
    QImage img = TurboDecode(p->path, 8);
    benchmark::DoNotOptimize(img.constBits());
  }
}

void BM_FitQtReader(benchmark::State& state, const Picture* p) {
  const QSize fit = FitSize(p->width, p->height);
  for (auto _ : state) {
    QImageReader reader(p->path);
    reader.setScaledSize(fit);
    QImage img = reader.read();
    if (img.isNull()) std::abort();
    benchmark::DoNotOptimize(img.constBits());
  }
}

QRect CentreViewport(QSize shown) {
  // For 6000x4000 the offsets are 2360 and 1600. They would turn negative for a picture smaller
  // than the viewport, so this is meant for the large ones only.
  return QRect((shown.width() - kFrameWidth) / 2, (shown.height() - kFrameHeight) / 2, kFrameWidth,
               kFrameHeight);
}

void BM_OriginalOurs(benchmark::State& state, const Picture* p) {
  ImageView view;
  const QSize full(p->width, p->height);
  for (auto _ : state) {
    QImage img = ShowOurs(*p, view, full, CentreViewport(full));
    benchmark::DoNotOptimize(img.constBits());
  }
}

void BM_OriginalBare(benchmark::State& state, const Picture* p) {
  const QRect part = CentreViewport(QSize(p->width, p->height));
  for (auto _ : state) {
    QImage img = TurboDecode(p->path, 1);
    QPainter painter(&Viewport());
    painter.drawImage(QPoint(), img, part);
    painter.end();
    benchmark::DoNotOptimize(img.constBits());
  }
}

void BM_OriginalQtReader(benchmark::State& state, const Picture* p) {
  const QRect part = CentreViewport(QSize(p->width, p->height));
  for (auto _ : state) {
    QImageReader reader(p->path);
    // A limit of 0 switches off Qt's cap on image memory; the 50 MP picture needs about 191 MiB at
    // four bytes per pixel. The setting is static, so it holds for the whole process from here on
    // and not just for this reader.
    reader.setAllocationLimit(0);
    QImage img = reader.read();
    if (img.isNull()) std::abort();
    QPainter painter(&Viewport());
    painter.drawImage(QPoint(), img, part);
    painter.end();
    benchmark::DoNotOptimize(img.constBits());
  }
}

// One repaint of the exposed viewport of a picture shown at 500 %.
void BM_ZoomRepaintOurs(benchmark::State& state, const Picture* p) {
  // The benchmark library calls this function several times, to find an iteration count and for
  // the repetitions, and the static image keeps the full decode to the first call. It is not keyed
  // by picture, so the function can serve one picture only.
  static QImage decoded;
  if (decoded.isNull()) {
    JpegPicture pic;
    if (!pic.Open(p->path)) std::abort();
    decoded = pic.Decode(pic.size());
  }
  ImageView view;
  const QSize shown(static_cast<int>(p->width * kZoom), static_cast<int>(p->height * kZoom));
  view.resize(shown);
  view.SetPicture(decoded);
  const QRect exposed = CentreViewport(shown);
  for (auto _ : state) {
    view.render(&Viewport(), QPoint(), QRegion(exposed));
    benchmark::ClobberMemory();
  }
}

// The same repaint through the real window: scale mode at 500 %, the 50 MP
// picture shown, then the picture frame (scroll view, image element) painted
// offscreen as a repaint of the window would.
void BM_ZoomRepaintWindow(benchmark::State& state, const Picture* p) {
  FrmOrvex& w = g_WindowBench->Window();
  PictureDisplay& display = w.Display();
  w.RunCommand(Command::Scale);
  display.ScaleSlider()->setValue(500);
  w.Sequence().Files()->SetListIndex(g_WindowBench->IndexOf(p->path));
  // At 500 % the element is 43300 pixels wide for the 8660-pixel picture, so four times the width
  // is a loose lower bound. After SkipWithError() the loop below runs no iterations, but the code
  // after it still puts the window back.
  if (display.Image()->width() < p->width * 4) state.SkipWithError("not shown at 500 %");
  // 0: the whole picture frame; 1: the view surface with the image element;
  // 2: the image element's visible part alone.
  QWidget* const targets[] = {display.Frame(), display.View(), display.Image()};
  QWidget* target = targets[state.range(0)];
  // The image element is far larger than the viewport, so the third target is limited to the
  // rectangle that can be seen. The region is computed before the loop and stays out of the
  // measured time.
  const QRegion visible(display.Image()->visibleRegion().boundingRect());
  for (auto _ : state) {
    if (state.range(0) == 2) {
      target->render(&Viewport(), QPoint(), visible);
    } else {
      target->render(&Viewport());
    }
    benchmark::ClobberMemory();
  }
  // The window is shared and the repetitions are interleaved, so BM_FitWindow() may run next. It
  // expects fit mode and would abort if the zoom were still in force.
  display.ScaleSlider()->setValue(100);
  w.RunCommand(Command::Fit);
}

void BM_ZoomRepaintPlain(benchmark::State& state) {
  // Source and target have the same size and pixel format, so the loop measures a plain unscaled
  // copy of one viewport, the yardstick for the zoom repaint.
  QImage source(kFrameWidth, kFrameHeight, QImage::Format_RGB32);
  source.fill(0xFF336699);
  for (auto _ : state) {
    QPainter painter(&Viewport());
    painter.drawImage(QPoint(), source);
    painter.end();
    benchmark::ClobberMemory();
  }
}

// ---- memory ----------------------------------------------------------------

// Resident and peak resident set in bytes, from the kernel.
qint64 StatusField(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t keyLen = std::strlen(key);
  while (std::getline(status, line)) {
    // The key includes its colon, and the rest of the line is a number in kB. Parsing skips the
    // blanks before the number and stops at the unit, so 2048 kB comes back as 2097152 bytes. A
    // key that is not found gives -1.
    if (line.compare(0, keyLen, key) == 0) return std::stoll(line.substr(keyLen + 1)) * 1024;
  }
  return -1;
}

// Makes the peak resident size start again from the current one.
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  return static_cast<bool>(clear);
}

qint64 HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  // Blocks that malloc maps directly from the system are counted apart from those in its arenas.
  // Decoded pictures are far above the mapping threshold set in main(), so without the second term
  // they would be missing from the figure.
  return static_cast<qint64>(m.uordblks + m.hblkhd);
}

struct MemoryReport {
  std::string what;
  qint64 peakAboveBefore;  // bytes of resident memory above the state before
  qint64 heapKept;         // bytes still allocated afterwards (the shown picture)
  qint64 bound;
};

template <typename F>
MemoryReport Measure(const std::string& what, qint64 bound, F&& showing) {
  Viewport();  // the target exists before, as the window's backing store would
  // Free heap pages go back to the system first. Otherwise a showing could reuse pages that are
  // already resident, and its peak would look smaller than what it needs.
  malloc_trim(0);
  const qint64 heapBefore = HeapInUse();
  const qint64 rssBefore = StatusField("VmRSS:");
  const bool reset = ResetPeak();
  showing();
  const qint64 peak = StatusField("VmHWM:");
  const qint64 heapAfter = HeapInUse();
  // The peak is -1 when ResetPeak() reports failure, since the old high-water mark would say
  // nothing about this showing. PrintSummary() accepts only values from 0 to the bound and so
  // prints OVER for it.
  MemoryReport r{what, reset ? peak - rssBefore : -1, heapAfter - heapBefore, bound};
  return r;
}

std::vector<MemoryReport> MeasureMemory() {
  std::vector<MemoryReport> reports;
  const Picture& p24 = Find("24MP");
  const Picture& p50 = Find("50MP");
  {
    ImageView view;
    const QSize fit = FitSize(p24.width, p24.height);
    // A full-size decode of this picture takes 6000 * 4000 * 4 bytes, about 92 MiB, so the 40 MiB
    // bound can be kept only if the picture is decoded at a reduced scale.
    reports.push_back(Measure("fit 24MP: whole showing", qint64{40} << 20,
                              [&] { ShowOurs(p24, view, fit, QRect(QPoint(), fit)); }));
  }
  {
    ImageView view;
    const QSize shown(static_cast<int>(p50.width * kZoom), static_cast<int>(p50.height * kZoom));
    // About 191 MiB, which makes the bound about 255 MiB. A copy enlarged to 43300x28870 would
    // take some 5 GB, so the bound also shows that the zoom is not done by scaling the whole
    // picture.
    const qint64 decodedBytes = qint64{p50.width} * p50.height * 4;
    reports.push_back(
        Measure("zoom 500% 50MP: showing and one repaint", decodedBytes + (qint64{64} << 20), [&] {
          ShowOurs(p50, view, shown, CentreViewport(shown));
          return 0;
        }));
    // The view now holds the picture; a further repaint must not allocate.
    reports.push_back(Measure("zoom 500% 50MP: a further repaint", qint64{64} << 20, [&] {
      view.render(&Viewport(), QPoint(), QRegion(CentreViewport(shown)));
    }));
  }
  return reports;
}

// ---- reporting -------------------------------------------------------------

class MedianCollector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // With several repetitions the library reports the single runs and their aggregates, and
      // only the median is kept; with one repetition there is no aggregate and the run itself is
      // used. The key is the registered name without arguments or time suffix, so variants that
      // differ only in their argument share one entry and the last one reported stays.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
      } else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1) {
        medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Get(const std::string& name) const {
    auto it = medians_.find(name);
    // A benchmark left out by a filter has no entry. NaN carries through the ratios in
    // PrintSummary(), which then prints nan in those columns and goes on.
    return it == medians_.end() ? std::nan("") : it->second;
  }

 private:
  std::map<std::string, double> medians_;
};

void PrintSummary(const MedianCollector& m, const std::vector<MemoryReport>& memory) {
  std::printf("\n== Summary (medians of real time, ms) ==\n");
  std::printf("%-18s %9s %9s %9s %9s %8s %8s %8s\n", "fit 1280x800", "ours", "A:scaled", "B:full",
              "Qt", "ours/A", "ours/B", "ours/Qt");
  for (const Picture& p : Pictures()) {
    // The lookup strings must match the names registered in main() letter for letter, as a
    // mismatch shows up only as nan. The values are in milliseconds because the benchmarks are
    // registered with that unit.
    const double ours = m.Get("Fit/Ours/" + p.name);
    const double a = m.Get("Fit/ScaledDecode+Smooth/" + p.name);
    const double b = m.Get("Fit/FullDecode+Smooth/" + p.name);
    const double qt = m.Get("Fit/QtReader/" + p.name);
    std::printf("%-18s %9.1f %9.1f %9.1f %9.1f %8.2f %8.2f %8.2f\n", p.name.c_str(), ours, a, b, qt,
                ours / a, ours / b, ours / qt);
  }
  std::printf("\n%-18s %9s %9s %9s %8s %8s\n", "fit, whole window", "window", "A:scaled", "B:full",
              "win/A", "win/B");
  for (const Picture& p : Pictures()) {
    const double win = m.Get("Fit/Window/" + p.name);
    const double a = m.Get("Fit/ScaledDecode+Smooth/" + p.name);
    const double b = m.Get("Fit/FullDecode+Smooth/" + p.name);
    std::printf("%-18s %9.1f %9.1f %9.1f %8.2f %8.2f\n", p.name.c_str(), win, a, b, win / a,
                win / b);
  }
  std::printf("\n%-18s %9s %9s %9s %8s %8s\n", "original size", "ours", "bare", "Qt", "ours/bare",
              "ours/Qt");
  for (const char* name : {"24MP", "50MP"}) {
    const double ours = m.Get(std::string("Original/Ours/") + name);
    const double bare = m.Get(std::string("Original/BareDecode+Paint/") + name);
    const double qt = m.Get(std::string("Original/QtReader+Paint/") + name);
    std::printf("%-18s %9.1f %9.1f %9.1f %8.2f %8.2f\n", name, ours, bare, qt, ours / bare,
                ours / qt);
  }
  std::printf("\n%-18s %9s %9s %10s\n", "entropy floor", "1/8 only", "B:full", "floor/B");
  for (const char* name : {"24MP", "50MP"}) {
    const double floor = m.Get(std::string("Floor/Decode1of8/") + name);
    const double b = m.Get(std::string("Fit/FullDecode+Smooth/") + name);
    std::printf("%-18s %9.1f %9.1f %10.2f\n", name, floor, b, floor / b);
  }
  std::printf("\n%-18s %9s %9s %8s\n", "fit 320x200", "ours", "A:scaled", "ours/A");
  for (const char* name : {"24MP", "50MP"}) {
    const double ours = m.Get(std::string("FitSmall/Ours/") + name);
    const double a = m.Get(std::string("FitSmall/ScaledDecode+Smooth/") + name);
    std::printf("%-18s %9.1f %9.1f %8.2f\n", name, ours, a, ours / a);
  }
  const double zoom = m.Get("Zoom500/RepaintOurs/50MP");
  const double plain = m.Get("Zoom500/PlainDrawImage");
  std::printf("\n%-18s %9s %9s %8s\n", "zoom 500%", "ours", "plain", "ratio");
  std::printf("%-18s %9.3f %9.3f %8.2f\n", "50MP repaint", zoom, plain, zoom / plain);

  std::printf("\n== Memory (resident peak above the state before, heap kept after) ==\n");
  for (const MemoryReport& r : memory) {
    std::printf("%-42s peak %7.1f MiB  kept %7.1f MiB  bound %7.1f MiB  %s\n", r.what.c_str(),
                r.peakAboveBefore / 1048576.0, r.heapKept / 1048576.0, r.bound / 1048576.0,
                r.peakAboveBefore >= 0 && r.peakAboveBefore <= r.bound ? "ok" : "OVER");
  }
  std::printf("\npictures:");
  for (const Picture& p : Pictures()) {
    std::printf(" %s %dx%d %.1f MiB;", p.name.c_str(), p.width, p.height, p.bytes / 1048576.0);
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin while QApplication is constructed, so this has to come first. It
  // replaces any value set outside, and the run needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Large blocks always come from (and go back to) the system, so resident-size
  // peaks measure what a showing really touches.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  QApplication app(argc, argv);

  // Defaults that make the numbers comparable: interleaved repetitions, medians.
  std::vector<char*> args(argv, argv + argc);
  std::string reps = "--benchmark_repetitions=5";
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::string minTime = "--benchmark_min_time=0.2";
  // The defaults go in right after the program name and ahead of the user's own flags. Flags are
  // read in order and the last one wins, so --benchmark_repetitions=10 on the command line still
  // overrides the 5. The strings are locals of main() because args holds pointers into them.
  args.insert(args.begin() + 1, {reps.data(), interleave.data(), minTime.data()});
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());

  // ORVEX_BENCH_PICTURES names a folder that keeps the pictures after the run.
  QTemporaryDir temp;
  const QString keep = qEnvironmentVariable("ORVEX_BENCH_PICTURES");
  // The named folder must already exist, because nothing here creates it and MakePicture() aborts
  // when it cannot open its file.
  const QString folder = keep.isEmpty() ? temp.path() : keep;
  if (keep.isEmpty() && !temp.isValid()) return 1;
  std::fprintf(stderr, "making pictures in %s ...\n", qPrintable(folder));
  {
    std::vector<std::thread> makers;
    unsigned seed = 1;
    // The seed is copied while the lambda is created on the main thread, so the pictures get 1, 2,
    // 3 and so on in list order, however the threads are scheduled. Each thread changes only its
    // own list entry.
    for (Picture& p : Pictures())
      makers.emplace_back([&p, &folder, s = seed++] { MakePicture(p, folder, s); });
    for (std::thread& t : makers) t.join();
  }

  // Memory is measured before the window exists and before any benchmark has run, so that neither
  // their allocations nor the picture BM_ZoomRepaintOurs() keeps disturb the figures.
  const std::vector<MemoryReport> memory = MeasureMemory();
  WindowBench windowBench(folder);
  g_WindowBench = &windowBench;

  for (const Picture& p : Pictures()) {
    const Picture* pp = &p;
    // The list type is deduced from the pairs, so the functions here must share one signature. The
    // pointer passed along stays valid because it refers to an element of the static picture list.
    for (auto [kind, fn] :
         {std::pair{"Fit/Ours/", &BM_FitOurs}, std::pair{"Fit/Window/", &BM_FitWindow},
          std::pair{"Fit/ScaledDecode+Smooth/", &BM_FitScaledDecode},
          std::pair{"Fit/FullDecode+Smooth/", &BM_FitFullDecode},
          std::pair{"Fit/QtReader/", &BM_FitQtReader}}) {
      benchmark::RegisterBenchmark((kind + p.name).c_str(), fn, pp)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  for (const char* name : {"24MP", "50MP"}) {
    const Picture* pp = &Find(name);
    benchmark::RegisterBenchmark((std::string("Original/Ours/") + name).c_str(), BM_OriginalOurs,
                                 pp)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("Original/BareDecode+Paint/") + name).c_str(),
                                 BM_OriginalBare, pp)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("Floor/Decode1of8/") + name).c_str(), BM_DecodeEighth,
                                 pp)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("Original/QtReader+Paint/") + name).c_str(),
                                 BM_OriginalQtReader, pp)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("FitSmall/Ours/") + name).c_str(), BM_FitSmallOurs,
                                 pp)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("FitSmall/ScaledDecode+Smooth/") + name).c_str(),
                                 BM_FitSmallScaledDecode, pp)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RegisterBenchmark("Zoom500/RepaintOurs/50MP", BM_ZoomRepaintOurs, &Find("50MP"))
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("Zoom500/RepaintWindow/50MP", BM_ZoomRepaintWindow, &Find("50MP"))
      ->DenseRange(0, 2)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("Zoom500/PlainDrawImage", BM_ZoomRepaintPlain)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();

  MedianCollector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintSummary(reporter, memory);
  benchmark::Shutdown();
  return 0;
}
