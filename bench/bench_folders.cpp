// SPDX-License-Identifier: GPL-3.0-or-later
// Folder browsing at scale, on the real window (offscreen): listing a folder
// of 10,000 sub-folders, clicking a folder of 10,000 pictures (file list,
// first picture, List menu), rebuilding the List menu, and one command
// refresh with 10,000 List items. Each is reported as a multiple of a
// baseline measured in the same run: a bare readdir of the same folder, the
// bare creation of as many menu items, a refresh over an empty List menu.
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTemporaryDir>
#include <iostream>
#include <map>
#include <memory>

#include "app/FrmOrvex.h"
#include "components/DriveMap.h"
#include "components/DriveTool.h"
#include "folders/FolderCommands.h"
#include "folders/FolderPane.h"
#include "sequence/FileList.h"
#include "sequence/Navigation.h"

static QString g_root;      // drive C:
static FrmOrvex* g_window;  // the window under test
static const int kFolders = 10000;
static const int kPictureCounts[] = {2500, 5000, 10000, 20000};

static QString HostOf(const QString& relative) { return g_root + QLatin1Char('/') + relative; }
static QString KeyOf(const QString& relative) {
  return QStringLiteral("C:\\") + QString(relative).replace(QLatin1Char('/'), QLatin1Char('\\'));
}
static QString PicturesFolder(int n) { return QStringLiteral("Pics/%1").arg(n); }

// Reads a folder's entries and nothing else: the least any listing costs.
static int BareReaddir(const QByteArray& path) {
  DIR* d = ::opendir(path.constData());
  if (!d) return 0;
  int n = 0;
  while (const dirent* e = ::readdir(d)) n += e->d_name[0] != '.';
  ::closedir(d);
  return n;
}

// Points the file list at a folder and rebuilds the List menu, as a click
// on that folder does, without timing it.
static void PointFileListAt(const QString& relative) {
  g_window->Sequence().Files()->SetPath(KeyOf(relative));
  g_window->Sequence().Files()->SetFolderSelected(true);
  g_window->BuildListMenu();
  g_window->Sequence().Files()->SetListIndex(g_window->Sequence().Files()->ListCount() > 0 ? 0
                                                                                           : -1);
}

// --------------------------------------------------------------- listing

static void BM_BareReaddir_SubFolders(benchmark::State& state) {
  const QByteArray path = QFile::encodeName(HostOf("Big"));
  for (auto _ : state) benchmark::DoNotOptimize(BareReaddir(path));
}

// The n + 2 enumerations a listing opens, bare: the folder, and each of its
// sub-folders read until the first folder in it (or to its end).
static void BM_BareReaddir_EverySubFolder(benchmark::State& state) {
  const QByteArray path = QFile::encodeName(HostOf("Big"));
  for (auto _ : state) {
    DIR* d = ::opendir(path.constData());
    int found = 0;
    while (const dirent* e = ::readdir(d)) {
      if (e->d_name[0] == '.') continue;
      DIR* sub = ::opendir((path + '/' + e->d_name).constData());
      if (!sub) continue;
      while (const dirent* s = ::readdir(sub)) {
        if (s->d_name[0] != '.' && s->d_type == DT_DIR) {
          ++found;
          break;
        }
      }
      ::closedir(sub);
    }
    ::closedir(d);
    benchmark::DoNotOptimize(found);
  }
}

static void BM_ListFolder_10000SubFolders(benchmark::State& state) {
  PointFileListAt("empty");
  for (auto _ : state) g_window->ListFolder(KeyOf("Big"), QString());
  state.counters["items"] = g_window->Folders().Pane()->count();
}

// ------------------------------------------------------ clicking a folder

static void BM_BareReaddir_Pictures(benchmark::State& state) {
  const QByteArray path = QFile::encodeName(HostOf(PicturesFolder(int(state.range(0)))));
  for (auto _ : state) benchmark::DoNotOptimize(BareReaddir(path));
}

static void BM_FileListSetPath(benchmark::State& state) {
  const QString key = KeyOf(PicturesFolder(int(state.range(0))));
  FileList* files = g_window->Sequence().Files();
  for (auto _ : state) benchmark::DoNotOptimize(files->SetPath(key));
}

// The whole click: file list, first picture shown, List menu, commands.
static void BM_ItemClick_Pictures(benchmark::State& state) {
  g_window->ListFolder(KeyOf("Pics"), QString());
  QListWidgetItem* item =
      g_window->Folders().Pane()->FindKey(KeyOf(PicturesFolder(int(state.range(0)))));
  if (!item) {
    state.SkipWithError("no folder item");
    return;
  }
  g_window->Folders().Pane()->SelectItem(item);
  for (auto _ : state) g_window->lsvFolder_ItemClick(item);
  state.counters["items"] = double(g_window->Sequence().ListItems().size() - 1);
}

// ------------------------------------------------------------- List menu

// What creating and deleting as many checkable menu items costs on its own.
static void BM_CreateActions(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    auto owner = std::make_unique<QObject>();
    for (int i = 0; i < n; ++i) {
      auto* action =
          new QAction(QStringLiteral("IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0')), owner.get());
      action->setCheckable(true);
    }
  }
}

static void BM_BuildListMenu(benchmark::State& state) {
  PointFileListAt(PicturesFolder(int(state.range(0))));
  for (auto _ : state) g_window->BuildListMenu();
}

// The two halves of a rebuild: taking the old items out, putting new ones in.
static void BM_BuildListMenu_RemoveOnly(benchmark::State& state) {
  FileList* files = g_window->Sequence().Files();
  const QString full = KeyOf(PicturesFolder(int(state.range(0))));
  const QString empty = KeyOf("empty");
  for (auto _ : state) {
    state.PauseTiming();
    files->SetPath(full);
    g_window->BuildListMenu();
    files->SetPath(empty);
    state.ResumeTiming();
    g_window->BuildListMenu();
  }
}

static void BM_BuildListMenu_AddOnly(benchmark::State& state) {
  FileList* files = g_window->Sequence().Files();
  const QString full = KeyOf(PicturesFolder(int(state.range(0))));
  const QString empty = KeyOf("empty");
  for (auto _ : state) {
    state.PauseTiming();
    files->SetPath(empty);
    g_window->BuildListMenu();
    files->SetPath(full);
    state.ResumeTiming();
    g_window->BuildListMenu();
  }
}

// Laying the menu out, as opening it does after a rebuild.
static void BM_ListMenuLayout(benchmark::State& state) {
  PointFileListAt(PicturesFolder(int(state.range(0))));
  for (auto _ : state) {
    state.PauseTiming();
    g_window->BuildListMenu();
    state.ResumeTiming();
    benchmark::DoNotOptimize(g_window->Sequence().ListMenu()->sizeHint());
  }
}

// Opening the List menu until it is on screen with the current picture's
// item (the middle one) scrolled into view, and closing it again; with the
// menu laid out in one scrolling column, or, for comparison, in the columns
// the application's style gives a menu taller than the screen. Argument 0
// is the empty folder: the menu holds its placeholder alone.
static void OpenListMenu(benchmark::State& state, bool columns) {
  const int n = int(state.range(0));
  PointFileListAt(n == 0 ? QStringLiteral("empty") : PicturesFolder(n));
  QMenu* menu = g_window->Sequence().ListMenu();
  QStyle* own = menu->style();
  if (columns) menu->setStyle(QApplication::style());
  FileList* files = g_window->Sequence().Files();
  if (n > 0) files->SetListIndex(n / 2);
  QAction* target = n > 0 ? g_window->Sequence().ListItems()[n / 2 + 1] : nullptr;
  const QPoint at = menu->screen()->availableGeometry().topLeft();
  for (auto _ : state) {
    menu->popup(at);
    QApplication::processEvents();
    while (!columns && target && menu->activeAction() != target) QApplication::processEvents();
    state.PauseTiming();
    menu->hide();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["height"] = menu->sizeHint().height();
  state.counters["width"] = menu->sizeHint().width();
  if (columns) menu->setStyle(own);
}
static void BM_OpenListMenu(benchmark::State& state) { OpenListMenu(state, false); }
static void BM_OpenListMenu_Columns(benchmark::State& state) { OpenListMenu(state, true); }

// ---------------------------------------------------------- command state

static void BM_RefreshCommands(benchmark::State& state) {
  const int n = int(state.range(0));
  PointFileListAt(n == 0 ? QStringLiteral("empty") : PicturesFolder(n));
  for (auto _ : state) g_window->RefreshCommands();
  state.counters["items"] = double(g_window->Sequence().ListItems().size() - 1);
}

// A refresh right after the current picture moved: two marks change.
static void BM_RefreshCommands_MarkMoves(benchmark::State& state) {
  const int n = int(state.range(0));
  PointFileListAt(PicturesFolder(n));
  FileList* files = g_window->Sequence().Files();
  int index = 0;
  for (auto _ : state) {
    state.PauseTiming();
    index = (index + 1) % n;
    {
      // Without its selection event, so the timed refresh is the one that
      // moves the mark.
      const QSignalBlocker quiet(files);
      files->SetListIndex(index);
    }
    state.ResumeTiming();
    g_window->RefreshCommands();
  }
}

BENCHMARK(BM_BareReaddir_SubFolders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareReaddir_EverySubFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFolder_10000SubFolders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareReaddir_Pictures)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileListSetPath)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemClick_Pictures)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateActions)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildListMenu)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildListMenu_RemoveOnly)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildListMenu_AddOnly)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListMenuLayout)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenListMenu)->Arg(0)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenListMenu_Columns)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshCommands)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshCommands_MarkMoves)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then each measured case against its baseline.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // One figure per case: the median when repeated, else the single run.
      const std::string name = r.benchmark_name();
      const std::string base = r.run_name.function_name + "/" + r.run_name.args;
      const std::string key = r.run_name.args.empty() ? r.run_name.function_name : base;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        times_[key] = r.GetAdjustedRealTime() * Scale(r.time_unit);
        medians_[key] = true;
      } else if (r.run_type == Run::RT_Iteration && !medians_[key]) {
        times_[key] = r.GetAdjustedRealTime() * Scale(r.time_unit);
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::cout << "\nRatios (times in ms):\n";
    Ratio("BM_ListFolder_10000SubFolders", "BM_BareReaddir_SubFolders");
    Ratio("BM_ListFolder_10000SubFolders", "BM_BareReaddir_EverySubFolder");
    Ratio("BM_FileListSetPath/10000", "BM_BareReaddir_Pictures/10000");
    Ratio("BM_ItemClick_Pictures/10000", "BM_BareReaddir_Pictures/10000");
    for (int n : kPictureCounts) {
      const std::string arg = "/" + std::to_string(n);
      Ratio("BM_BuildListMenu" + arg, "BM_CreateActions" + arg);
      Ratio("BM_BuildListMenu_RemoveOnly" + arg, "BM_CreateActions" + arg);
      Ratio("BM_BuildListMenu_AddOnly" + arg, "BM_CreateActions" + arg);
    }
    Ratio("BM_ListMenuLayout/10000", "BM_CreateActions/10000");
    Ratio("BM_OpenListMenu/20000", "BM_OpenListMenu/0");
    Ratio("BM_OpenListMenu/20000", "BM_CreateActions/20000");
    Ratio("BM_OpenListMenu_Columns/20000", "BM_OpenListMenu/0");
    Ratio("BM_RefreshCommands/10000", "BM_RefreshCommands/0");
    Ratio("BM_RefreshCommands_MarkMoves/10000", "BM_RefreshCommands/0");
  }

 private:
  static double Scale(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond:
        return 1e-6;
      case benchmark::kMicrosecond:
        return 1e-3;
      case benchmark::kMillisecond:
        return 1;
      default:
        return 1e3;
    }
  }
  void Ratio(const std::string& name, const std::string& base) {
    if (!times_.count(name) || !times_.count(base) || times_[base] <= 0) return;
    std::cout << "  " << name << " = " << times_[name] << " ms, " << times_[name] / times_[base]
              << " x " << base << " (" << times_[base] << " ms)\n";
  }
  std::map<std::string, double> times_;
  std::map<std::string, bool> medians_;
};

// A small real JPEG, written once and copied into every picture file.
static QByteArray TinyJpeg() {
  QImage image(16, 12, QImage::Format_RGB32);
  image.fill(QColor(40, 120, 200));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 90);
  return bytes;
}

static bool BuildTree(const QByteArray& jpeg) {
  QDir().mkpath(HostOf("empty"));
  // Sub-folders of every kind a listing meets: empty, holding a folder,
  // holding files only (read to its end), and a dot-folder.
  for (int i = 0; i < kFolders; ++i) {
    const QString dir = HostOf(QStringLiteral("Big/Folder_%1").arg(i, 5, 10, QLatin1Char('0')));
    if (!QDir().mkpath(dir)) return false;
    switch (i % 4) {
      case 1:
        QDir().mkpath(dir + QStringLiteral("/inner"));
        break;
      case 2:
        for (int k = 0; k < 3; ++k)
          QFile(dir + QStringLiteral("/f%1.jpg").arg(k)).open(QIODevice::WriteOnly);
        break;
      case 3:
        QDir().mkpath(dir + QStringLiteral("/.cache"));
        break;
      default:
        break;
    }
  }
  for (int n : kPictureCounts) {
    const QString dir = HostOf(PicturesFolder(n));
    if (!QDir().mkpath(dir)) return false;
    for (int i = 0; i < n; ++i) {
      QFile f(dir + QStringLiteral("/IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0')));
      if (!f.open(QIODevice::WriteOnly) || f.write(jpeg) != jpeg.size()) return false;
    }
  }
  return true;
}

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir root;
  QTemporaryDir config;
  if (!root.isValid() || !config.isValid()) return 1;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  QApplication app(argc, argv);
  g_root = root.path();
  if (!BuildTree(TinyJpeg())) {
    std::cerr << "could not build the folder tree in " << g_root.toStdString() << "\n";
    return 1;
  }
  DriveTool drives{DriveMap(g_root, {})};
  QDir::setCurrent(HostOf("empty"));
  FrmOrvex window(drives);
  window.Load();
  QApplication::processEvents();
  g_window = &window;

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  window.close();
  return 0;
}
