// Moving through the pictures of the current folder: the file list's
// selection event, the Move menu, and the List menu that names every picture.
// Every move ends in one index assignment on the file list, whose selection
// event shows the picture.
#pragma once

#include <vector>

class QStyle;

#include "viewer/Viewer.h"

class Navigation {
 public:
  Navigation(Viewer& viewer, ViewerElements& ui, ViewerState& state);

  void lstFile_Click();
  void mnuM_Click(int index);
  void mnuL_Click(int index);
  // The List menu about to open: the commands are refreshed and the current
  // picture's item is scrolled into view.
  void mnuList_Click();
  // Rebuilds the List menu from the file list's entries: the placeholder
  // "(なし)" alone when there is none, otherwise one item per entry.
  void BuildListMenu();

 private:
  Viewer& m_Viewer;
  ViewerElements& m_Ui;
  ViewerState& m_State;
  std::vector<QAction*> m_Pool;     // the List menu's file items, shown or hidden
  QStyle* m_ScrollStyle = nullptr;  // the List menu's own style, owned by the menu
};
