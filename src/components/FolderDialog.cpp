// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderDialog.h"

#include "DirectoryEnum.h"
#include "DriveMap.h"
#include "HostNames.h"

#include <QFileDialog>
#include <QStringList>

namespace {

// Qt's folder dialog reads names as UTF-8, each stray byte a U+FFFD, so the folder it
// answers for a name that is not UTF-8 names nothing on disk. Each such part of the answer is
// matched against the names of its folder read the way the dialog read them; a part that
// matches exactly one name becomes that name. A part that matches none or several stays as it
// is, and the folder cannot be opened (the pane then lists the drives, as for any folder that
// cannot be opened).
QString ReachableFolder(const QString& chosen) {
  if (!chosen.contains(QChar(0xFFFD)) || !chosen.startsWith(QLatin1Char('/'))) return chosen;
  QString path;
  for (const QString& part : chosen.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    const QString folder = path.isEmpty() ? QStringLiteral("/") : path;
    QString name = part;
    std::vector<DirEntry> entries;
    if (part.contains(QChar(0xFFFD)) && ReadDirectory(folder, entries)) {
      int matches = 0;
      for (const DirEntry& entry : entries) {
        if (entry.isFolder && QString::fromUtf8(HostNames::ToBytes(entry.name)) == part) {
          name = entry.name;
          ++matches;
        }
      }
      if (matches != 1) name = part;
    }
    path += QLatin1Char('/') + name;
  }
  return path.isEmpty() ? QStringLiteral("/") : path;
}

// The folder the dialog starts in: `host` up to its first name that is not UTF-8. The dialog
// reads names as UTF-8 and would not find the folder itself, nor anything inside it.
QString DialogStart(const QString& host) {
  if (!HostNames::HasEscapes(host)) return host;
  QString path;
  for (const QString& part : host.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (HostNames::HasEscapes(part)) break;
    path += QLatin1Char('/') + part;
  }
  return path.isEmpty() ? QStringLiteral("/") : path;
}

}  // namespace

QString FolderDialog::BrowseFolder(QWidget* owner, const QString& start, const DriveMap& drives,
                                   const Chooser& chooser) {
  const QString startHost = start.isEmpty() ? QString() : DialogStart(drives.ToHost(start));
  QString host;
  if (chooser) {
    host = chooser(owner, startHost);
  } else {
    host = QFileDialog::getExistingDirectory(owner, QStringLiteral("フォルダの選択"), startHost,
                                             QFileDialog::ShowDirsOnly);
  }
  if (host.isEmpty()) return QString();
  return drives.ToKey(ReachableFolder(host));
}
