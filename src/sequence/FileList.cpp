#include "sequence/FileList.h"

#include <QDir>
#include <QKeyEvent>

#include "components/DirectoryEnum.h"
#include "components/DriveTool.h"
#include "components/PathTool.h"

FileList::FileList(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("lstFile"));
  setFocusPolicy(Qt::StrongFocus);
  // The list starts in the process's current directory, as a file list does.
  const QString here = DriveTool::Instance().Map().ToKey(QDir::currentPath());
  if (!here.isEmpty()) SetPath(here);
}

// The folder as Path gives it back: runs of separators folded into one, none
// at the end except at a drive root (C:\ for "C:"). Text that is no drive
// path comes back as it is and fails to map.
static QString FolderForm(const QString& path) {
  if (path.size() < 2 || path[1] != QLatin1Char(':')) return path;
  QString folder;
  folder.reserve(path.size() + 1);
  for (const QChar c : path) {
    if (c == QLatin1Char('\\') && folder.endsWith(QLatin1Char('\\'))) continue;
    folder += c;
  }
  while (folder.size() > 3 && folder.endsWith(QLatin1Char('\\'))) folder.chop(1);
  if (folder.size() == 2) folder += QLatin1Char('\\');
  return folder;
}

bool FileList::SetPath(const QString& path) {
  const QString folder = FolderForm(path);
  const QString host = DriveTool::Instance().Map().ToHost(folder);
  if (host.isEmpty()) return false;
  QStringList names;
  if (!ListFiles(host, m_Pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts), names)) {
    return false;
  }
  m_Path = folder;
  m_Entries = names;
  m_Index = -1;
  return true;
}

bool FileList::SetListIndex(int index) {
  if (index < -1 || index >= ListCount()) return false;
  m_Index = index;
  Q_EMIT Click();
  return true;
}

QString FileList::List(int i) const {
  if (i < 0 || i >= ListCount()) return {};
  return m_Entries.at(i);
}

QString FileList::FullPath() const {
  const QString name = FileName();
  if (name.isEmpty()) return {};
  return PathTool::JoinKey(m_Path, name);
}

void FileList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Home) {
    Q_EMIT MoveRequest(3);
  } else if (event->key() == Qt::Key_End) {
    Q_EMIT MoveRequest(4);
  } else {
    QWidget::keyPressEvent(event);
  }
}
