#include "PathTool.h"

static bool StartsWithDrive(const QString& path) {
  return path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter() &&
         path[0].unicode() < 128;
}

QString PathTool::ParentPath(const QString& path) {
  if (!StartsWithDrive(path)) return QString();
  QString p = path;
  while (p.size() > 2 && p.endsWith(QLatin1Char('\\'))) p.chop(1);
  if (p.size() == 2) return QString();  // a drive
  const qsizetype cut = p.lastIndexOf(QLatin1Char('\\'));
  if (cut < 2) return QString();  // "C:abc" is no path of this form
  QString parent = p.left(cut);
  while (parent.size() > 2 && parent.endsWith(QLatin1Char('\\'))) parent.chop(1);
  return parent;
}

void PathTool::ListKeyHook(QWidget* list, int mode) {
  Q_UNUSED(list);
  Q_UNUSED(mode);
}

QString PathTool::JoinKey(const QString& folderKey, const QString& name) {
  if (name.isEmpty()) return folderKey;
  if (folderKey.endsWith(QLatin1Char('\\'))) return folderKey + name;
  return folderKey + QLatin1Char('\\') + name;
}
