// Folder navigation: listing one level of the folder tree (or the drives) in
// the folder pane, and everything the user does with the pane and the Folder
// menu: selecting, entering, going up, opening a folder from the picker,
// popping up the List menu, quitting.
//
// Uses the components (drive map, directory enumeration, path and drive
// tools, folder picker) and the file list; reaches the rest of the viewer
// only through the Viewer interface.
#pragma once

#include <QString>

#include "components/Viewer.h"

class FolderCommands {
 public:
  FolderCommands(Viewer& viewer, ViewerElements& ui, ViewerState& state);

  // Fills the pane with the listing of `path` ("@" or a folder that cannot
  // be opened gives the drive list), selects the item keyed `selectKey` (the
  // first item when it is empty or names no item), stores the listed path
  // in m_Path, handles the selected item as clicked and rebuilds the List menu.
  void ListFolder(const QString& path, const QString& selectKey);
  // Enters a folder or drive item, or goes up for the ".." item.
  void OpenFolderItem(QListWidgetItem* item);

  void lsvFolder_ItemClick(QListWidgetItem* item);
  void lsvFolder_DblClick();
  void lsvFolder_KeyDown(int key, bool& consumed);
  void lsvFolder_MouseDown(int button, float x, float y);
  void mnuF_Click(int index);
  void mnuFolder_Click();

 private:
  void ListDrives();
  void ListSubFolders(const QString& path, const QString& host);

  Viewer& m_Viewer;
  ViewerElements& m_Ui;
  ViewerState& m_State;
};
