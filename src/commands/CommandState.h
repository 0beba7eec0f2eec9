// Which commands are available: RefreshCommands recomputes, from the viewer
// state alone, the enabled state of the toolbar buttons and of the menu items
// that copy them, the List menu's enabled state, and the check marks of the
// popup's view items and of the List items. It keeps no state and may run any
// number of times.
#pragma once

#include "viewer/Viewer.h"

class SlideShow;

class CommandState {
 public:
  // The slide mode comes from the slide show that owns it.
  CommandState(ViewerElements& ui, ViewerState& state, const SlideShow& slides);
  void RefreshCommands();

 private:
  ViewerElements& m_Ui;
  ViewerState& m_State;
  const SlideShow& m_Slides;
};
