#pragma once
#include <QString>
class QWidget;
class PathTool {
 public:
  static QString ParentPath(const QString& path);
  static void ListKeyHook(QWidget* list, int mode);
  static QString JoinKey(const QString& folderKey, const QString& name);
};
