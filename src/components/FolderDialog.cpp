/*
 * Converts the start folder to a host path, asks the chooser or Qt's dialog, and converts the
 * answer back.
 */
#include "FolderDialog.h"

#include "DriveMap.h"

#include <QFileDialog>

QString FolderDialog::BrowseFolder(QWidget* owner, const QString& start, const DriveMap& drives,
                                   const Chooser& chooser) {
  // An unassigned drive also gives an empty start.
  const QString startHost = start.isEmpty() ? QString() : drives.ToHost(start);
  QString host;
  if (chooser) {
    host = chooser(owner, startHost);
  } else {
    host = QFileDialog::getExistingDirectory(owner, QStringLiteral("フォルダの選択"), startHost,
                                             QFileDialog::ShowDirsOnly);
  }
  if (host.isEmpty()) return QString();
  return drives.ToKey(host);
}
