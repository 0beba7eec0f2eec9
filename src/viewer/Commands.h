// SPDX-License-Identifier: GPL-3.0-or-later
// The command table: every command of the viewer once, with its menu item
// (menu and index, separators counted, caption, shortcut), its item in the
// popup menu, its toolbar button, its keys and the rule that enables it.
// Menus, toolbar, popup, the key handler and the command-state refresh are
// all built from or read through this table; no other file knows an index.
//
// Plain data and look-ups: includes Qt's core types only, so every
// subsystem may use it.
#pragma once

#include <QString>
#include <Qt>
#include <array>
#include <optional>
#include <vector>

class QAction;

enum class Command {
  Open,
  Up,
  Quit,
  Back,
  Forward,
  First,
  Last,
  Original,
  Fit,
  Scale,
  ToolBar,
  PageBar,
  StatusBar,
  Start,
  Stop,
  Loop,
  Interval,
  About,
};
inline constexpr int kCommandCount = static_cast<int>(Command::About) + 1;

// The menus that hold commands, each an item array (mnuF, mnuM...).
enum class MenuId { Folder, Move, View, Slide, Help, Popup };

// When a command may run. Always: its item is never disabled.
enum class EnabledRule {
  Always,
  NoSlideShow,     // no slide show runs or is paused
  ParentListed,    // the pane lists a folder (its first item is "..") and no slide show is on
  CanStepBack,     // a picture before the current one, no timer running
  CanStepForward,  // a picture after the current one, no timer running
  CanStart,        // a folder selected with at least two pictures
  SlideShowOn,     // a slide show runs or is paused
};

enum class ButtonStyle { None, Push, Group, Check };

struct CommandDef {
  Command command;
  MenuId menu;
  int item;  // index in its menu's item array, separators counted
  const char16_t* caption;
  int shortcut;  // a Qt key combination, 0 for none
  bool checkable;
  int popupItem;  // index in the popup menu's array, -1 for none
  const char16_t* popupCaption;
  const char* buttonKey;   // the toolbar button's key, nullptr for none
  const char* buttonName;  // the button's objectName
  ButtonStyle buttonStyle;
  const char16_t* tooltip;
  EnabledRule enabled;
};

const std::array<CommandDef, kCommandCount>& CommandTable();
const CommandDef& DefOf(Command command);

// The menu heads: objectName, item array name, caption, and how many items
// (separators counted) the array holds.
struct MenuDef {
  MenuId menu;
  const char* name;
  const char* arrayName;
  const char16_t* caption;
  int itemCount;
};
const std::array<MenuDef, 6>& MenuTable();
const MenuDef& DefOf(MenuId menu);

// The command of an item of a menu, none for a separator or an index out of range.
std::optional<Command> CommandAt(MenuId menu, int index);
// The command of a toolbar button by its key.
std::optional<Command> ButtonCommand(const QString& key);
// The toolbar's buttons from left to right; none for a gap between groups.
const std::vector<std::optional<Command>>& ToolbarLayout();

// The one guard of every menu handler: the item exists and is enabled.
bool ItemMayRun(const std::vector<QAction*>& items, int index);

// Keys of the window's key handler. PictureSide: runs while the focus is not
// in the folder pane, and the key is consumed. Anywhere: runs, then the pane
// takes the focus where it can, which consumes the key.
enum class KeyScope { PictureSide, Anywhere };
struct KeyRoute {
  Qt::Key key;
  Command command;
  KeyScope scope;
};
const std::vector<KeyRoute>& WindowKeys();
// Keys the file list itself turns into commands while it has the focus.
std::optional<Command> FileListKeyCommand(int key);

// What the enabled rules are decided on.
struct CommandFacts {
  int count = 0;  // pictures in the file list
  int index = -1;
  bool listEnabled = false;  // a folder (not "..") is selected
  bool timerRunning = false;
  bool slideMode = false;
  bool parentListed = false;  // the pane's first item is ".."
  bool operator==(const CommandFacts&) const = default;
};
bool IsEnabled(EnabledRule rule, const CommandFacts& facts);
