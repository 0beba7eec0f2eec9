// Which commands are available: RefreshCommands recomputes, from the
// viewer's queries alone, the enabled state of the toolbar buttons and of the
// menu items that copy them, and the check marks of the popup's view items.
// (The List menu's part belongs to the sequence, which owns that menu.) It
// keeps no state and may run any number of times.
#pragma once

#include "viewer/Viewer.h"

class CommandMenus;

class CommandState {
 public:
  // The facts come from the viewer's queries.
  CommandState(const Viewer& viewer, CommandMenus& menus);
  void RefreshCommands();

 private:
  const Viewer& m_Viewer;
  CommandMenus& m_Menus;
};
