// A stand-in for the window behind the Viewer interface: it records which
// routines a subsystem called, in order, and does nothing else, so a
// subsystem can be tested with only its own widgets.
#pragma once

#include <QStringList>

#include "viewer/Viewer.h"

class FakeViewer : public Viewer {
 public:
  QStringList calls;

  void ShowPicture() override { calls << QStringLiteral("ShowPicture"); }
  void RefreshCommands() override { calls << QStringLiteral("RefreshCommands"); }
  void BuildListMenu() override { calls << QStringLiteral("BuildListMenu"); }
  void ListFolder(const QString& path, const QString& selectKey) override {
    calls << QStringLiteral("ListFolder %1 %2").arg(path, selectKey);
  }
  void SetSlideMode(bool start) override {
    calls << QStringLiteral("SetSlideMode %1").arg(start ? 1 : 0);
  }
  void LockFolderPane(bool locked) override {
    calls << QStringLiteral("LockFolderPane %1").arg(locked ? 1 : 0);
  }
  void RunCommand(Command command) override {
    calls << QStringLiteral("RunCommand %1").arg(static_cast<int>(command));
  }
  void Resize() override { calls << QStringLiteral("Resize"); }
};
