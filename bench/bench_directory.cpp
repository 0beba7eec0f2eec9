// SPDX-License-Identifier: GPL-3.0-or-later
// Folder reading on a folder of 10,000 entries: the enumeration, filtering and sorting that the
// folder pane and the file list use, against a bare readdir loop (the floor) and against
// QDir's listings (what a plain Qt implementation would cost). Reports ratios to the floor.
#include "components/DirectoryEnum.h"

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <iostream>
#include <map>

static QString g_folder;  // 9,000 files and 1,000 sub-folders, names in mixed case

static void BM_BareReaddir(benchmark::State& state) {
  const QByteArray path = QFile::encodeName(g_folder);
  for (auto _ : state) {
    DIR* d = ::opendir(path.constData());
    int n = 0;
    while (const dirent* e = ::readdir(d)) n += e->d_name[0] != '.';
    ::closedir(d);
    benchmark::DoNotOptimize(n);
  }
}

static void BM_ReadDirectory(benchmark::State& state) {
  std::vector<DirEntry> entries;
  for (auto _ : state) {
    ReadDirectory(g_folder, entries);
    benchmark::DoNotOptimize(entries.data());
  }
}

static void BM_QDirEntryInfoList(benchmark::State& state) {
  for (auto _ : state) {
    const QFileInfoList list = QDir(g_folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    int folders = 0;
    for (const QFileInfo& fi : list) folders += fi.isDir();
    benchmark::DoNotOptimize(folders);
  }
}

static void BM_ListFiles(benchmark::State& state) {
  QStringList files;
  for (auto _ : state) {
    ListFiles(g_folder, {"*.jpg", "*.jpeg"}, files);
    benchmark::DoNotOptimize(files.constData());
  }
}

static void BM_QDirEntryList(benchmark::State& state) {
  for (auto _ : state) {
    const QStringList files =
        QDir(g_folder).entryList({"*.jpg", "*.jpeg"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    benchmark::DoNotOptimize(files.constData());
  }
}

static void BM_HasSubFolderNoFolder(benchmark::State& state) {
  // The worst case: a folder of files only is read to its end.
  const QString filesOnly = g_folder + "/Folder_0000";
  for (auto _ : state) benchmark::DoNotOptimize(HasSubFolder(filesOnly));
}

BENCHMARK(BM_BareReaddir);
BENCHMARK(BM_ReadDirectory);
BENCHMARK(BM_QDirEntryInfoList);
BENCHMARK(BM_ListFiles);
BENCHMARK(BM_QDirEntryList);
BENCHMARK(BM_HasSubFolderNoFolder);

// Prints the usual table, then each benchmark's time as a multiple of the bare readdir loop.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // One figure per benchmark: the median when repeated, else the single run.
      const std::string name = r.run_name.function_name;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        times_[name] = r.GetAdjustedRealTime();
        medians_[name] = true;
      } else if (r.run_type == Run::RT_Iteration && !medians_[name]) {
        times_[name] = r.GetAdjustedRealTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double base = times_["BM_BareReaddir"];
    if (base <= 0) return;
    std::cout << "\nTime relative to BM_BareReaddir (10,000 entries):\n";
    for (const auto& [name, t] : times_) std::cout << "  " << name << ": " << t / base << "\n";
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, bool> medians_;
};

int main(int argc, char** argv) {
  QTemporaryDir dir;
  if (!dir.isValid()) return 1;
  g_folder = dir.path() + "/big";
  QDir().mkpath(g_folder);
  for (int i = 0; i < 9000; ++i) {
    const QString name = QString(i % 2 ? "IMG_%1.JPG" : "img_%1.jpeg").arg(i, 5, 10, QChar('0'));
    QFile(g_folder + "/" + name).open(QIODevice::WriteOnly);
  }
  for (int i = 0; i < 1000; ++i)
    QDir().mkpath(g_folder + QString("/Folder_%1").arg(i, 4, 10, QChar('0')));
  for (int i = 0; i < 10000; ++i) {
    QFile(g_folder + QString("/Folder_0000/f%1.jpg").arg(i)).open(QIODevice::WriteOnly);
  }

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
