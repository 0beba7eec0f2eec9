// SPDX-License-Identifier: GPL-3.0-or-later
// Which commands are available: RefreshCommands recomputes, from the
// viewer's queries alone, the enabled state of the toolbar buttons and of the
// menu items that copy them, and the check marks of the popup's view items.
// (The List menu's part belongs to the sequence, which owns that menu.) What
// it computed last is kept, so a refresh over the same facts and marks
// changes nothing and is skipped.
#pragma once

#include <optional>
#include <vector>

#include "viewer/Viewer.h"

class CommandMenus;

class CommandState {
 public:
  // The facts come from the viewer's queries.
  CommandState(const Viewer& viewer, CommandMenus& menus);
  // Brings the states up to date; false when the facts and the marks were
  // those of the last refresh, which therefore still holds.
  bool RefreshCommands();
  // How many refreshes computed the states (skipped ones not counted), for
  // tests that check how often one action refreshes.
  int Refreshes() const { return m_Refreshes; }
  // Makes the next refresh compute every state again, whatever it computed
  // last: a menu about to open shows states that are right even if something
  // set them behind the refresh's back.
  void Invalidate() { m_Facts.reset(); }

 private:
  // The marks of the checkable menu items and of their popup items.
  std::vector<bool> Marks() const;

  const Viewer& m_Viewer;
  CommandMenus& m_Menus;
  std::optional<CommandFacts> m_Facts;  // of the last refresh
  std::vector<bool> m_Marks;            // as the last refresh left them
  int m_Refreshes = 0;
};
