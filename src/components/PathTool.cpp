#include "components/PathTool.h"
QString PathTool::ParentPath(const QString& path) {
  const int i = path.lastIndexOf(QLatin1Char('\\'));
  return i < 0 ? QString() : path.left(i);
}
void PathTool::ListKeyHook(QWidget*, int) {}
QString PathTool::JoinKey(const QString& f, const QString& n) {
  return f.endsWith(QLatin1Char('\\')) ? f + n : f + QLatin1Char('\\') + n;
}
