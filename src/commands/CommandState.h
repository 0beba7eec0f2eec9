// Which commands are available: RefreshCommands recomputes, from the viewer
// state alone, the enabled state of the toolbar buttons and of the menu items
// that copy them, the List menu's enabled state, and the check marks of the
// popup's view items and of the List items. It keeps no state and may run any
// number of times.
#pragma once

#include "viewer/Viewer.h"

class CommandState {
 public:
  CommandState(ViewerElements& ui, ViewerState& state);
  void RefreshCommands();

 private:
  ViewerElements& m_Ui;
  ViewerState& m_State;
};
