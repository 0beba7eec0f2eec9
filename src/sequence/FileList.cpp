// SPDX-License-Identifier: GPL-3.0-or-later
#include "sequence/FileList.h"

#include <QKeyEvent>

#include "components/DirectoryEnum.h"
#include "components/DriveTool.h"
#include "components/HostNames.h"
#include "components/OpenPath.h"
#include "components/PathTool.h"

// Reads a folder into a list of names and tracks one current index. SetPath refills the list and
// drops the index without a signal; SetListIndex then raises Click, so a caller follows a new path
// with an index. The name and full path are derived from that index on request.
FileList::FileList(const DriveTool& drives, QWidget* parent) : QWidget(parent), m_Drives(drives) {
  setObjectName(QStringLiteral("lstFile"));
  setFocusPolicy(Qt::StrongFocus);
  // The list starts in the process's current directory, as a file list does.
  const QString here = m_Drives.Map().ToKey(CurrentHostFolder());
  if (!here.isEmpty()) SetPath(here);
}

bool FileList::SetPath(const QString& path) {
  // Text that is no drive path comes back as it is from Canonical and fails to map.
  const QString folder = PathTool::Canonical(path);
  const QString host = m_Drives.Map().ToHost(folder);
  if (host.isEmpty()) return false;
  QStringList names;
  // The pattern is applied only here, so a new one takes effect at the next SetPath.
  if (!ListFiles(host, m_Pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts), names)) {
    return false;
  }
  m_Path = folder;
  m_Entries = names;
  m_Index = -1;
  return true;
}

bool FileList::SetListIndex(int index) {
  // With three entries -1 to 2 pass; an empty list takes only -1.
  if (index < -1 || index >= ListCount()) return false;
  m_Index = index;
  // Raised after the store, so handlers read the new index.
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
  return PathTool::JoinKey(m_Path, HostNames::KeyPart(name));
}

void FileList::keyPressEvent(QKeyEvent* event) {
  if (const std::optional<Command> command = FileListKeyCommand(event->key())) {
    Q_EMIT KeyCommand(*command);
  } else {
    QWidget::keyPressEvent(event);
  }
}

void FileList::SetFolderSelected(bool selected) {
  m_FolderSelected = selected;
  setEnabled(selected);
}
