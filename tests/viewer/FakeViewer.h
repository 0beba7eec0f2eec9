// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the window behind the Viewer interface: it keeps what the
// routines a subsystem called would leave (how often the picture was shown,
// the List menu built, the commands refreshed, the window laid out; whether
// the folder pane is locked), answers the queries from its public fields,
// and does nothing else, so a subsystem can be tested with only its own
// widgets. Tests state outcomes from these; `calls`, the routines in the
// order they came, is there for the messages of failed checks and for the
// commands a route ran.
#pragma once

#include <QStringList>
#include <set>

#include "viewer/Viewer.h"

class FakeViewer : public Viewer {
 public:
  QStringList calls;
  int showings = 0;
  int listBuilds = 0;
  int refreshes = 0;
  int layouts = 0;
  bool paneLocked = false;

  // What the queries answer.
  int fileCount = 0;
  // Together with fileCount 0 this describes an empty list with no current file.
  int fileIndex = -1;
  bool folderSelected = true;
  QString currentFileName;
  QString currentFile;
  bool slideMode = false;
  bool slideRunning = false;
  bool parentListed = false;
  bool folderPaneFocused = false;
  bool itemsEnabled = true;  // every menu item
  // Set these to false to play a side that refuses the focus.
  bool pictureSideTakesFocus = true;
  bool folderPaneTakesFocus = true;
  // A test may fill this beforehand; SetItemChecked then updates it.
  std::set<Command> checked;  // items with their check mark

  void ShowPicture() override {
    calls << QStringLiteral("ShowPicture");
    ++showings;
  }
  void RefreshCommands() override {
    calls << QStringLiteral("RefreshCommands");
    ++refreshes;
  }
  void BuildListMenu() override {
    calls << QStringLiteral("BuildListMenu");
    ++listBuilds;
  }
  void LockFolderPane(bool locked) override {
    calls << QStringLiteral("LockFolderPane %1").arg(locked ? 1 : 0);
    paneLocked = locked;
  }
  void RunCommand(Command command) override {
    calls << QStringLiteral("RunCommand %1").arg(static_cast<int>(command));
  }
  void Resize() override {
    calls << QStringLiteral("Resize");
    ++layouts;
  }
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
  // Ignores which item is asked about, so items cannot be enabled individually.
  bool ItemEnabled(MenuId, int) const override { return itemsEnabled; }
  bool ItemChecked(Command command) const override { return checked.count(command) > 0; }
};
