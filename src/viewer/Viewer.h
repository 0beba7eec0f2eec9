// The viewer's shared record and routines.
//
// The main window owns every element and the shared services; the subsystems
// (folders, picture, sequence, commands) reach them through ViewerElements and
// ViewerState, hold their own state, and call one another only through the
// Viewer interface, which the window implements: typed routines and queries,
// no event handlers. So no subsystem includes the window, and this header
// includes nothing from the other folders but the command table (the element
// classes are only declared here). Tests put tests/viewer/FakeViewer.h in the window's place.
#pragma once

#include <QString>
#include <array>
#include <vector>

#include "viewer/Commands.h"

class QAction;
class QLabel;
class QListWidgetItem;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;

class BandBar;
class SettingStore;
class StatusBar;

// Every element of the main window, by its own name. Menu item arrays count
// separators, so an index here is the item's index in its menu.
struct ViewerElements {
  QMainWindow* frmOrvex = nullptr;
  QWidget* client = nullptr;  // the window's inner area
  BandBar* clbOrvex = nullptr;
  QToolBar* tlbOrvex = nullptr;
  StatusBar* stbOrvex = nullptr;

  QMenu* mnuFolder = nullptr;
  QMenu* mnuMove = nullptr;
  QMenu* mnuView = nullptr;
  QMenu* mnuSlide = nullptr;
  QMenu* mnuHelp = nullptr;
  QMenu* mnuPopup = nullptr;
  std::vector<QAction*> mnuF, mnuM, mnuV, mnuS, mnuH, mnuP;
  // The toolbar's buttons by command; null for a command without one.
  std::array<QAction*, kCommandCount> buttons{};

  // A command's menu item, its popup item (null without one) and its toolbar
  // button (null without one).
  QAction* Item(Command command) const;
  QAction* PopupItem(Command command) const;
  QAction* Button(Command command) const { return buttons[static_cast<std::size_t>(command)]; }
  // A menu's item array.
  const std::vector<QAction*>& Items(MenuId menu) const;
};

inline const std::vector<QAction*>& ViewerElements::Items(MenuId menu) const {
  switch (menu) {
    case MenuId::Folder:
      return mnuF;
    case MenuId::Move:
      return mnuM;
    case MenuId::View:
      return mnuV;
    case MenuId::Slide:
      return mnuS;
    case MenuId::Help:
      return mnuH;
    case MenuId::Popup:
      break;
  }
  return mnuP;
}

inline QAction* ViewerElements::Item(Command command) const {
  const CommandDef& def = DefOf(command);
  const std::vector<QAction*>& items = Items(def.menu);
  return def.item < static_cast<int>(items.size()) ? items[def.item] : nullptr;
}

inline QAction* ViewerElements::PopupItem(Command command) const {
  const int index = DefOf(command).popupItem;
  return index >= 0 && index < static_cast<int>(mnuP.size()) ? mnuP[index] : nullptr;
}

// The window's shared services. The viewer's own state is held by its
// owners: the view mode and pnlScale by PictureDisplay, the listed folder,
// the last press and pnlPath by FolderCommands, the loop flag, the interval
// and pnlSlide by SlideShow, the current index and whether a folder is
// selected by the file list.
struct ViewerState {
  SettingStore* m_Setting = nullptr;
};

// The routines and queries the subsystems call on one another; the window
// implements each by handing it to the subsystem that owns what it touches.
class Viewer {
 public:
  virtual ~Viewer() = default;

  // Routines.
  virtual void ShowPicture() = 0;
  virtual void RefreshCommands() = 0;
  virtual void BuildListMenu() = 0;
  virtual void ListFolder(const QString& path, const QString& selectKey) = 0;
  virtual void SetSlideMode(bool start) = 0;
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
