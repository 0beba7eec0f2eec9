// SPDX-License-Identifier: GPL-3.0-or-later
// The command UI built from the command table: the menus Folder, Move, View,
// Slide and Help with their item arrays (mnuF, mnuM, mnuV, mnuS, mnuH), the
// popup menu mnuPopup (mnuP) and the toolbar tlbOrvex with its buttons.
// CommandMenus owns them; every item raises ItemTriggered with its menu and
// index, which the window hands to that menu's handler. The List menu is the
// sequence's (sequence/Navigation).
#pragma once

#include <QObject>
#include <array>
#include <vector>

#include "viewer/Commands.h"

class QAction;
class QMenu;
class QToolBar;
class QWidget;

class CommandMenus : public QObject {
  Q_OBJECT
 public:
  // Creates the menus and the toolbar as children of `parent` (which must
  // not be null and owns them; the window moves the toolbar into its band
  // bar).
  explicit CommandMenus(QWidget* parent);

  // A command's menu item, its popup item (null without one) and its
  // toolbar button (null without one).
  QAction* Item(Command command) const;
  QAction* PopupItem(Command command) const;
  QAction* Button(Command command) const { return m_Buttons[static_cast<std::size_t>(command)]; }
  // A menu's item array, separators counted, and the menu itself.
  const std::vector<QAction*>& Items(MenuId menu) const;
  QMenu* Menu(MenuId menu) const;
  QToolBar* ToolBar() const { return m_ToolBar; }

 Q_SIGNALS:
  // An item was chosen; a checkable item's mark is as it was before (the
  // command sets it).
  void ItemTriggered(MenuId menu, int index);

 protected:
  // A palette change (the desktop switched between light and dark) redraws
  // the toolbar's pictures in the new palette's colours.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ComposeToolBar(QWidget* parent);
  void DrawButtonPictures();
  void ComposeMenu(MenuId id, QWidget* parent);

  static constexpr std::size_t kMenuCount = 6;
  std::array<QMenu*, kMenuCount> m_Menus{};
  std::array<std::vector<QAction*>, kMenuCount> m_Items;
  QToolBar* m_ToolBar = nullptr;
  std::array<QAction*, kCommandCount> m_Buttons{};
};
