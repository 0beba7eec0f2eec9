// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/CommandState.h"

#include <QAction>
#include <QMenu>

#include "commands/CommandMenus.h"

CommandState::CommandState(const Viewer& viewer, CommandMenus& menus)
    : m_Viewer(viewer), m_Menus(menus) {}

std::vector<bool> CommandState::Marks() const {
  std::vector<bool> marks;
  for (const CommandDef& def : CommandTable()) {
    if (!def.checkable) continue;
    const QAction* item = m_Menus.Item(def.command);
    const QAction* popup = m_Menus.PopupItem(def.command);
    marks.push_back(item && item->isChecked());
    marks.push_back(popup && popup->isChecked());
  }
  return marks;
}

bool CommandState::RefreshCommands() {
  CommandFacts facts;
  facts.count = m_Viewer.FileCount();
  facts.listEnabled = m_Viewer.FolderSelected();
  facts.index = m_Viewer.FileIndex();
  facts.timerRunning = m_Viewer.SlideRunning();
  facts.slideMode = m_Viewer.SlideMode();
  facts.parentListed = m_Viewer.ParentListed();
  // The states follow from the facts and the marks alone. The marks are
  // compared as well as the facts: a checkable popup item that the user
  // chose was toggled by its menu on the way to the command.
  if (m_Facts == facts && Marks() == m_Marks) return false;

  // Each command's state is computed once and written to its button, its
  // menu item and its popup item alike. Setting a state an action already
  // has changes nothing, so nothing that keeps its state flickers.
  for (const CommandDef& def : CommandTable()) {
    if (def.enabled == EnabledRule::Always) continue;
    const bool enabled = IsEnabled(def.enabled, facts);
    if (QAction* button = m_Menus.Button(def.command)) button->setEnabled(enabled);
    if (QAction* item = m_Menus.Item(def.command)) item->setEnabled(enabled);
    if (QAction* popup = m_Menus.PopupItem(def.command)) popup->setEnabled(enabled);
  }
  // The popup's checkable items show the marks of the menu items they copy.
  for (const CommandDef& def : CommandTable()) {
    QAction* popup = m_Menus.PopupItem(def.command);
    if (popup && def.checkable) popup->setChecked(m_Menus.Item(def.command)->isChecked());
  }
  m_Facts = facts;
  m_Marks = Marks();
  ++m_Refreshes;
  return true;
}
