// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the viewer's shut-down that saves the seven settings with the
// viewer's own store, over and over, so a test can kill it at any moment of a
// save. Arguments: "a" or "b" saves that set once and ends; "loop" opens the
// store (removing leftovers of earlier runs, as the viewer's start-up does),
// prints "ready" and saves the two sets in turn, beginning with the one the
// next argument names ("a" or "b"), until it is killed, printing "saved"
// after each save.
#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <cstring>

#include "components/SettingStore.h"

namespace {

void Save(SettingStore& store, bool second) {
  // The second set has a long path, so that its save takes a while.
  store.SetValue(QString("Path"), second ? "C:\\" + QString(3000, QChar(u'写')) : "C:\\a");
  store.SetValue(QString("View"), QVariant::fromValue(qint32(second ? 2 : 1)));
  store.SetValue(QString("Loop"), QVariant(second));
  store.SetValue(QString("Time"), QVariant::fromValue(qint16(second ? 60 : 3)));
  store.SetValue(QString("ToolBar"), QVariant(!second));
  store.SetValue(QString("PageBar"), QVariant(second));
  store.SetValue(QString("StatusBar"), QVariant(!second));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const char* mode = argc > 1 ? argv[1] : "";
  SettingStore store;
  store.SetAppName(QString("orvex"));
  store.GetValue(QString("View"), QVariant::fromValue(qint32(0)));
  if (std::strcmp(mode, "loop") != 0) {
    Save(store, std::strcmp(mode, "b") == 0);
    return store.Sync() ? 0 : 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  for (bool second = argc > 2 && std::strcmp(argv[2], "b") == 0;; second = !second) {
    Save(store, second);
    if (!store.Sync()) return 1;
    std::printf("saved\n");
    std::fflush(stdout);
  }
}
