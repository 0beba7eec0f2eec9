// SPDX-License-Identifier: GPL-3.0-or-later
// Folder navigation: owns the folder pane lsvFolder, the folder listed in it,
// the last press in it and the status panel pnlPath; lists one level of the
// folder tree (or the drives) in the pane, and handles everything the user
// does with the pane and the Folder menu: selecting, entering, going up,
// opening a folder from the picker, popping up the List menu, quitting.
//
// Uses the components (drive map, directory enumeration, path and drive
// tools, folder picker); reaches the rest of the viewer (the file list among
// it) only through the Viewer interface.
#pragma once

#include <QString>

#include "components/FolderDialog.h"
#include "viewer/Viewer.h"

class DriveTool;
class FolderPane;
class QListWidgetItem;
class QWidget;
class StatusPanel;

class FolderCommands {
 public:
  // Creates the folder pane as a child of `parent` (which must not be null
  // and owns it). Folders map through `drives`, which must outlive this.
  FolderCommands(Viewer& viewer, DriveTool& drives, QWidget* parent);

  // The pane, for the window to place and wire and for tests.
  FolderPane* Pane() const { return m_Pane; }

  // Fills the pane with the listing of `path` ("@" or a folder that cannot
  // be opened gives the drive list), selects the item keyed `selectKey` (the
  // first item when it is empty or names no item), stores the listed path
  // (ListedPath), handles the selected item as clicked and rebuilds the List menu.
  void ListFolder(const QString& path, const QString& selectKey);
  // True when the folder `path` (a drive path, such as C:\Pics) holds a
  // folder whose name does not begin with "."; false also when it cannot be
  // read.
  bool HasSubFolder(const QString& path) const;
  // What the Open command asks for a folder with; empty for Qt's own dialog.
  void SetChooser(FolderDialog::Chooser chooser) { m_Chooser = std::move(chooser); }
  // Icon key of a drive of the given kind in the drive list: "Remove" (2),
  // "Drive" (3), "Remote" (4), "Cdrom" (5); empty for any other kind, whose
  // letter is not listed.
  static QString DriveIconKey(int kind);

  // The folder listed in the pane, "@" for the drive list.
  const QString& ListedPath() const { return m_Path; }
  // Start-up: the saved folder, before anything is listed.
  void SetListedPath(const QString& path) { m_Path = path; }
  // The last left press in the pane, -1 after a press of another button.
  float DownX() const { return m_DownX; }
  float DownY() const { return m_DownY; }
  // The status panel that shows the selected item's path (pnlPath).
  StatusPanel* PathPanel() const { return m_PathPanel; }
  void SetPathPanel(StatusPanel* panel) { m_PathPanel = panel; }

  // Disables the pane while a slide show is on; a pane that held the focus
  // hands it to the picture side (the file list), where it can go.
  void SetLocked(bool locked);
  // The focus to the pane where it is enabled; whether the pane has it.
  bool FocusPane();
  bool PaneFocused() const;
  // Whether the pane lists a folder: its first item is "..".
  bool ParentListed() const;

  // Enters a folder or drive item, or goes up for the ".." item.
  void OpenFolderItem(QListWidgetItem* item);

  void lsvFolder_ItemClick(QListWidgetItem* item);
  void lsvFolder_DblClick();
  void lsvFolder_KeyDown(int key, bool& consumed);
  void lsvFolder_MouseDown(Qt::MouseButton button, float x, float y);
  void mnuF_Click(int index);

 private:
  void ListDrives();
  void ListSubFolders(const QString& path, const QString& host);

  Viewer& m_Viewer;
  DriveTool& m_Drives;
  FolderPane* m_Pane = nullptr;
  FolderDialog::Chooser m_Chooser;
  QString m_Path;  // listed in the pane, or "@" for the drives
  float m_DownX = -1;
  float m_DownY = -1;
  StatusPanel* m_PathPanel = nullptr;
};
