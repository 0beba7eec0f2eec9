// PathTool: operations on drive-letter paths ("C:\a\b") and the folder pane's key hook.
#pragma once

#include <QString>

class QWidget;

class PathTool {
 public:
  // The parent folder of a path: "C:\a\b" -> "C:\a", "C:\a" -> "C:", "C:" -> "" (a drive has
  // no parent). A trailing "\" is ignored; text that is not a drive path gives "".
  static QString ParentPath(const QString& path);

  // Called before the folder pane handles a key press. The pane's own key handling already
  // does all it needs, so the hook leaves the pane and the key untouched; it exists so that
  // the pane's key handling has one place to grow.
  static void ListKeyHook(QWidget* list, int mode);

  // `folderKey` + "\" + `name`, without doubling a separator that the folder key already ends
  // in ("C:" + "a" and "C:\" + "a" both give "C:\a"). An empty name gives the folder key.
  static QString JoinKey(const QString& folderKey, const QString& name);
};
