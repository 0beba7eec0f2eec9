// FolderDialog: the modal folder picker; answers with a drive-letter path.
#pragma once

#include <QString>
#include <functional>

class QWidget;

class FolderDialog {
 public:
  // Lets the user choose a folder, starting at `start` (a drive-letter path, or empty for the
  // dialog's own choice). Returns the chosen folder as a drive-letter path, or "" when the user
  // cancelled or chose a folder that such a path cannot name.
  static QString BrowseFolder(QWidget* owner, const QString& start);

  // Replaces the dialog (tests): the function gets the owner and returns a host path, "" for
  // cancel. An empty function restores the dialog.
  static void SetChooserForTest(std::function<QString(QWidget*)> chooser);
};
