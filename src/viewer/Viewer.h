// SPDX-License-Identifier: GPL-3.0-or-later
// The interface the subsystems call one another through.
//
// Each subsystem makes and owns its elements and its state: the sequence
// (sequence/Navigation) the file list, the current index and the List menu;
// the slide show (sequence/SlideShow) its timer, button, mode and busy
// guard; the folder side (folders/FolderCommands) the pane, the listed path
// and the last press; the picture side (picture/PictureDisplay) the frame,
// view, image element, page bar, slider and view mode; the commands
// (commands/CommandMenus) the menus, popup and toolbar. None of them reaches
// another's elements: what one needs of another is a typed routine or query
// here, which the window (app/FrmOrvex) implements by handing it to the
// owner. No event handlers belong here. This header includes nothing from the
// other folders but the command table, so every subsystem may include it and
// none includes the window; tests put tests/viewer/FakeViewer.h in the
// window's place.
#pragma once

#include <QString>

#include "viewer/Commands.h"

// The routines and queries the subsystems call on one another; the window
// implements each by handing it to the subsystem that owns what it touches.
class Viewer {
 public:
  virtual ~Viewer() = default;

  // Routines.
  virtual void ShowPicture() = 0;
  virtual void RefreshCommands() = 0;
  virtual void BuildListMenu() = 0;
  // Disables the folder pane while a slide show is on (the picture side takes
  // the focus the pane held), enables it again after.
  virtual void LockFolderPane(bool locked) = 0;
  // Runs a command as its menu item does (the item's handler with its index).
  virtual void RunCommand(Command command) = 0;
  virtual void Resize() = 0;  // the window's layout routine
  // The folder pane's selection, for the file list: a folder or drive
  // (`key`) selected lists its pictures with the first one current (a folder
  // that cannot be read leaves the list on the folder it held); none
  // selected (the ".." item) leaves the entries but shows none of them.
  virtual void SelectFolder(const QString& key) = 0;
  virtual void DeselectFolder() = 0;
  // The keyboard focus to the picture side (the file list) or to the folder
  // pane; false, and the focus stays, where that element is disabled.
  virtual bool FocusPictureSide() = 0;
  virtual bool FocusFolderPane() = 0;
  // Opens the List menu at the pointer and returns when it closes.
  virtual void PopUpListMenu() = 0;
  // The check mark of a command's menu item, and of its toolbar button.
  virtual void SetItemChecked(Command command, bool checked) = 0;
  virtual void SetButtonChecked(Command command, bool checked) = 0;
  // Shows or hides the bar of ToolBar, PageBar or StatusBar.
  virtual void SetBarVisible(Command bar, bool visible) = 0;
  // The zoom keys: `steps` steps of the scale (positive larger) about the middle of what the
  // picture area shows, in the scale mode.
  virtual void ZoomPicture(int steps) = 0;
  // Full screen on, or the window back as it was.
  virtual void ToggleFullScreen() = 0;

  // Queries.
  // The file list: how many pictures, the current index (-1 for none),
  // whether a folder is selected, the current file's name and its full path
  // in the system's form (both empty when there is none).
  virtual int FileCount() const = 0;
  virtual int FileIndex() const = 0;
  virtual bool FolderSelected() const = 0;
  virtual QString CurrentFileName() const = 0;
  virtual QString CurrentFile() const = 0;
  // The slide show: on (running or paused), and running.
  virtual bool SlideMode() const = 0;
  virtual bool SlideRunning() const = 0;
  // The folder pane: lists a folder (its first item is ".."), has the focus.
  virtual bool ParentListed() const = 0;
  virtual bool FolderPaneFocused() const = 0;
  // A menu's item at `index` exists and is enabled: the one guard of every
  // menu handler.
  virtual bool ItemEnabled(MenuId menu, int index) const = 0;
  virtual bool ItemChecked(Command command) const = 0;
};
