// SPDX-License-Identifier: GPL-3.0-or-later
// FolderDialog: the modal folder picker; answers with a drive path.
#pragma once

#include <QString>
#include <functional>

class DriveMap;
class QWidget;

class FolderDialog {
 public:
  // What asks the user for a folder: gets the owner and the host folder to start in, returns
  // the chosen host folder, "" for cancel. Empty means Qt's own folder dialog.
  using Chooser = std::function<QString(QWidget* owner, const QString& startHost)>;

  // Lets the user choose a folder, starting at `start` (a drive path, or empty for the
  // dialog's own choice; below a name that is not UTF-8, at the folder above it). Returns the
  // chosen folder as a drive path of `drives`, or "" when the user cancelled or chose a folder
  // outside every drive. A folder whose name is not UTF-8 (which the dialog shows with U+FFFD) is
  // found again by how the dialog read its name.
  static QString BrowseFolder(QWidget* owner, const QString& start, const DriveMap& drives,
                              const Chooser& chooser = {});
};
