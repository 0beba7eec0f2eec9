// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: creates the subsystems, each of which makes and owns its
// elements (the commands their menus, popup and toolbar; the picture side
// the frame, view, page bar and slider; the sequence the file list and the
// List menu; the slide show its timer and button; the folder side the pane),
// and composes them with its own inner area, band bar and status bar: places
// them, wires their signals, runs start-up (Load) and shut-down
// (closeEvent), lays the window out (Resize), and implements the Viewer
// routines and queries by handing each to the subsystem that owns it.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

#include "components/OpenPath.h"
#include "components/WindowPlacement.h"
#include "viewer/Viewer.h"

class QListWidgetItem;
class QMimeData;
class BandBar;
class CommandMenus;
class CommandState;
class DriveTool;
class FolderCommands;
class InputRouting;
class Navigation;
class PictureDisplay;
class PointerHider;
class ScreenSaver;
class SettingStore;
class SlideShow;
class StatusBar;

class FrmOrvex : public QMainWindow, public Viewer {
  Q_OBJECT
 public:
  // The inner area when the window first opens, in pixels (7215 x 5940 twips).
  static constexpr int kInnerWidth = 481;
  static constexpr int kInnerHeight = 396;
  static constexpr int kPaneWidth = 111;       // folder pane, 1665 twips
  static constexpr int kPageBarHeight = 25;    // 375 twips
  static constexpr int kStatusBarHeight = 25;  // 375 twips

  // The window maps drive paths through `drives`, which must outlive it.
  explicit FrmOrvex(DriveTool& drives, QWidget* parent = nullptr);
  ~FrmOrvex() override;

  // Start-up: reads the settings, shows the window, lists the saved folder
  // (or opens the start target) and shows its picture.
  void Load();
  // What the program's argument asks to open, for Load in place of the saved
  // folder; a target that is not ok changes nothing.
  void SetStartTarget(const OpenTarget& target) { m_Start = target; }
  // Lists the target's folder with its item selected, as a click on that item
  // would, and makes its picture current.
  void OpenPath(const OpenTarget& target);
  // Lists a folder in the pane as start-up does, with its item `selectKey`
  // (or the first) selected and handled as clicked: one action.
  void ListFolder(const QString& path, const QString& selectKey);

  // The window's own elements: the inner area, the band bar and the status
  // bar; and the subsystems, which own the rest.
  QWidget* Client() const { return m_Client; }
  BandBar* Band() const { return m_Band; }
  StatusBar* Status() const { return m_Status; }
  CommandMenus& Menus() { return *m_Menus; }
  const CommandState& CommandStates() const { return *m_Commands; }
  FolderCommands& Folders() { return *m_Folders; }
  PictureDisplay& Display() { return *m_Display; }
  Navigation& Sequence() { return *m_Navigation; }
  SlideShow& Slides() { return *m_Slides; }
  InputRouting& Input() { return *m_Input; }

  // Viewer routines. While a user action runs (an event handler of the
  // window, start-up, a drop), ShowPicture, BuildListMenu and
  // RefreshCommands are noted and done once each, in that order, when the
  // action ends: what the action leaves on screen is shown and decoded once,
  // and nothing is shown only to be replaced in the same event. Outside an
  // action they run at once.
  void ShowPicture() override;
  void RefreshCommands() override;
  void BuildListMenu() override;
  void RunCommand(Command command) override;
  void LockFolderPane(bool locked) override;
  void Resize() override;
  void SelectFolder(const QString& key) override;
  void DeselectFolder() override;
  bool FocusPictureSide() override;
  bool FocusFolderPane() override;
  void PopUpListMenu() override;
  void SetItemChecked(Command command, bool checked) override;
  void SetButtonChecked(Command command, bool checked) override;
  void SetBarVisible(Command bar, bool visible) override;
  void ZoomPicture(int steps) override;
  // F11: the picture frame alone fills the screen (menu bar, band bar, folder
  // pane, page bar and status bar hidden while it lasts, the pointer hidden
  // after a rest over the picture); again F11, or Esc while no slide show is
  // on, gives the window back as it was: place, size, maximised, bars and
  // focus. Nothing of it is saved: closing in full screen saves what closing
  // the window before would have.
  void ToggleFullScreen() override;
  bool FullScreen() const { return m_FullScreen.has_value(); }
  PointerHider& Pointer() { return *m_Pointer; }
  int FileCount() const override;
  int FileIndex() const override;
  bool FolderSelected() const override;
  QString CurrentFileName() const override;
  QString CurrentFile() const override;
  bool SlideMode() const override;
  bool SlideRunning() const override;
  bool ParentListed() const override;
  bool FolderPaneFocused() const override;
  bool ItemEnabled(MenuId menu, int index) const override;
  bool ItemChecked(Command command) const override;
  // The handlers of the pane's item click and of the menus, each handed to
  // the subsystem that owns it.
  void lsvFolder_ItemClick(QListWidgetItem* item);
  void mnuF_Click(int index);
  void mnuM_Click(int index);
  void mnuV_Click(int index);
  void mnuS_Click(int index);
  void mnuL_Click(int index);
  void mnuH_Click(int index);
  void mnuP_Click(int index);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // One user action: the showing, the List menu's rebuild and the refresh
  // asked for while it lives are done when the outermost one ends. An action
  // that starts inside a nested event loop (a modal dialog, a popup menu) is
  // an action of its own, done when it ends.
  class Action;
  enum PendingWork : unsigned { kShow = 1, kBuildList = 2, kRefresh = 4 };
  struct ActionFrame {
    int loopLevel;     // of the event loop the action runs in
    int depth;         // actions nested in it by direct calls
    unsigned pending;  // PendingWork asked for so far
  };
  // Notes `work` for the running action; false when none runs.
  bool Defer(PendingWork work);
  void Finish(unsigned work);
  // The refresh itself. It changes only the commands' and the List menu's
  // states, never the window's own fields, so a query may run it.
  void RefreshNow() const;

  void Compose();
  void ComposeMenus();
  void ComposeBandBar();
  void ComposeStatusBar();
  void ConnectEvents();
  // What a drop would open; not ok while a slide show runs.
  OpenTarget DropTarget(const QMimeData* data) const;
  void Unload();
  // The window's place and size in the settings file (key "Window"); a saved
  // place that no screen shows is not used, and one too large for its screen
  // is fitted into it.
  void RestorePlacement();
  WindowPlacement Placement() const;
  // Once the window manager has framed a restored window, the frame is kept
  // on the screen too (once; the user may move it anywhere afterwards).
  void FitFramedPlacement();
  void LayOutRegions();  // the bars, the folder pane and the frame
  void EnterFullScreen();
  void LeaveFullScreen();
  // The Esc key: presses the slide button; leaves full screen while no slide
  // show is on.
  void Escape();
  // Whether a bar is shown, or, in full screen, will be shown again after.
  bool BarShown(Command bar) const;
  QWidget* BarWidget(Command bar) const;

  // What full screen hid and changed, to give back when it ends.
  struct FullScreenReturn {
    WindowPlacement placement;
    Qt::WindowStates states;
    bool toolBar = true;
    bool pageBar = true;
    bool statusBar = true;
    QPointer<QWidget> focus;
  };

  DriveTool& m_Drives;
  QWidget* m_Client = nullptr;  // the window's inner area
  BandBar* m_Band = nullptr;
  StatusBar* m_Status = nullptr;
  std::unique_ptr<CommandMenus> m_Menus;
  std::unique_ptr<SettingStore> m_SettingStore;
  std::unique_ptr<CommandState> m_Commands;
  std::unique_ptr<FolderCommands> m_Folders;
  std::unique_ptr<PictureDisplay> m_Display;
  std::unique_ptr<Navigation> m_Navigation;
  std::unique_ptr<SlideShow> m_Slides;
  std::unique_ptr<InputRouting> m_Input;
  std::unique_ptr<ScreenSaver> m_ScreenSaver;  // held off while a slide show runs
  std::unique_ptr<PointerHider> m_Pointer;     // over the picture, in full screen
  std::optional<FullScreenReturn> m_FullScreen;
  // The place a maximised window returns to, as it was when full screen last
  // began (see Placement).
  QRect m_NormalBeforeFullScreen;
  bool m_Unloaded = false;
  bool m_Started = false;              // start-up has reached the command refresh
  bool m_FitFramePending = false;      // a restored place waits for its frame
  std::vector<ActionFrame> m_Actions;  // the running actions, innermost last
  // The List menu was rebuilt since its marks were last refreshed.
  mutable bool m_ListMarksStale = true;
  OpenTarget m_Start;
};
