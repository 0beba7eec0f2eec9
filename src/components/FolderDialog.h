#pragma once
#include <QString>
#include <functional>
class QWidget;
class FolderDialog {
 public:
  static QString BrowseFolder(QWidget* owner, const QString& start);
  static void SetChooserForTest(std::function<QString(QWidget*)> chooser);
};
