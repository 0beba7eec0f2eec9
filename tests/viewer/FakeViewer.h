// A stand-in for the window behind the Viewer interface: it records which
// routines a subsystem called, in order, answers the queries from its public
// fields, and does nothing else, so a subsystem can be tested with only its
// own widgets.
#pragma once

#include <QStringList>
#include <set>

#include "viewer/Viewer.h"

class FakeViewer : public Viewer {
 public:
  QStringList calls;

  // What the queries answer.
  int fileCount = 0;
  int fileIndex = -1;
  bool folderSelected = true;
  QString currentFileName;
  QString currentFile;
  bool slideMode = false;
  bool slideRunning = false;
  bool parentListed = false;
  bool folderPaneFocused = false;
  bool itemsEnabled = true;  // every menu item
  bool pictureSideTakesFocus = true;
  bool folderPaneTakesFocus = true;
  std::set<Command> checked;  // items with their check mark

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
  void SelectFolder(const QString& key) override {
    calls << QStringLiteral("SelectFolder %1").arg(key);
  }
  void DeselectFolder() override { calls << QStringLiteral("DeselectFolder"); }
  bool FocusPictureSide() override {
    calls << QStringLiteral("FocusPictureSide");
    return pictureSideTakesFocus;
  }
  bool FocusFolderPane() override {
    calls << QStringLiteral("FocusFolderPane");
    return folderPaneTakesFocus;
  }
  void PopUpListMenu() override { calls << QStringLiteral("PopUpListMenu"); }
  void SetItemChecked(Command command, bool on) override {
    calls << QStringLiteral("SetItemChecked %1 %2").arg(static_cast<int>(command)).arg(on ? 1 : 0);
    if (on) {
      checked.insert(command);
    } else {
      checked.erase(command);
    }
  }
  void SetButtonChecked(Command command, bool on) override {
    calls
        << QStringLiteral("SetButtonChecked %1 %2").arg(static_cast<int>(command)).arg(on ? 1 : 0);
  }
  void SetBarVisible(Command bar, bool visible) override {
    calls << QStringLiteral("SetBarVisible %1 %2").arg(static_cast<int>(bar)).arg(visible ? 1 : 0);
  }

  void ZoomPicture(int steps) override { calls << QStringLiteral("ZoomPicture %1").arg(steps); }
  void ToggleFullScreen() override { calls << QStringLiteral("ToggleFullScreen"); }

  int FileCount() const override { return fileCount; }
  int FileIndex() const override { return fileIndex; }
  bool FolderSelected() const override { return folderSelected; }
  QString CurrentFileName() const override { return currentFileName; }
  QString CurrentFile() const override { return currentFile; }
  bool SlideMode() const override { return slideMode; }
  bool SlideRunning() const override { return slideRunning; }
  bool ParentListed() const override { return parentListed; }
  bool FolderPaneFocused() const override { return folderPaneFocused; }
  bool ItemEnabled(MenuId, int) const override { return itemsEnabled; }
  bool ItemChecked(Command command) const override { return checked.count(command) > 0; }
};
