// SPDX-License-Identifier: GPL-3.0-or-later
// Moving through the pictures of the current folder. Navigation owns the
// file list (lstFile, the pictures and the current index) and the List menu
// (mnuList and its item array mnuL) that names every picture, and handles
// the file list's selection event, the Move menu and the List menu. Every
// move ends in one index assignment on the file list, whose selection event
// shows the picture.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "viewer/Viewer.h"

class DriveTool;
class FileList;
class QAction;
class QMenu;
class QStyle;
class QWidget;

class Navigation {
 public:
  // Creates the file list as a child of `parent` (which must not be null
  // and owns it) and the List menu, with its placeholder "(なし)", owned by
  // `parent` too. The list maps its folder through `drives`, which must
  // outlive it.
  Navigation(Viewer& viewer, const DriveTool& drives, QWidget* parent);

  // The elements, for the window to place and wire and for tests.
  FileList* Files() const { return m_Files; }
  QMenu* ListMenu() const { return m_ListMenu; }
  // The List menu's item array: the placeholder, then one item per entry.
  const std::vector<QAction*>& ListItems() const { return m_Items; }

  // What choosing a List item runs: by default mnuL_Click with the item's
  // index; the window hands it to its own handler.
  void SetItemHandler(std::function<void(int index)> handler) {
    m_ItemHandler = std::move(handler);
  }

  void lstFile_Click();
  void mnuM_Click(int index);
  void mnuL_Click(int index);
  // The List menu about to open: the commands are refreshed and the current
  // picture's item is scrolled into view.
  void mnuList_Click();
  // Rebuilds the List menu from the file list's entries: the placeholder
  // "(なし)" alone when there is none, otherwise one item per entry.
  void BuildListMenu();
  // The List menu's part of the command refresh: the menu is enabled as
  // given, and exactly the current picture's item carries the mark.
  void RefreshListMenu(bool enabled);
  // Opens the List menu at the pointer.
  void PopUpListMenu();

  // The folder pane's selection (Viewer::SelectFolder, DeselectFolder).
  void SelectFolder(const QString& key);
  void DeselectFolder();
  // The focus to the file list where it can take it.
  bool FocusFiles();

 private:
  void ChooseItem(int index);

  Viewer& m_Viewer;
  FileList* m_Files = nullptr;
  QMenu* m_ListMenu = nullptr;
  std::vector<QAction*> m_Items;    // mnuL: the placeholder and the shown file items
  std::vector<QAction*> m_Pool;     // the List menu's file items, shown or hidden
  QStyle* m_ScrollStyle = nullptr;  // the List menu's own style, owned by the menu
  std::function<void(int)> m_ItemHandler;
};
