// SPDX-License-Identifier: GPL-3.0-or-later
#include "PathTool.h"

// Checks and takes apart drive paths purely as text, without asking whether anything exists. The
// other tests and ParentPath build on this check of an ASCII letter and a colon, which says
// nothing about what follows, so "C:abc" passes here and each caller must look further.
static bool StartsWithDrive(const QString& path) {
  return path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter() &&
         path[0].unicode() < 128;
}

bool PathTool::IsDrivePath(const QString& path) {
  return StartsWithDrive(path) && (path.size() == 2 || path[2] == QLatin1Char('\\'));
}

bool PathTool::IsDriveName(const QString& path) {
  return StartsWithDrive(path) &&
         (path.size() == 2 || (path.size() == 3 && path[2] == QLatin1Char('\\')));
}

QString PathTool::DriveName(QChar letter) { return QString(letter) + QLatin1Char(':'); }

QString PathTool::Canonical(const QString& path) {
  if (!IsDrivePath(path)) return path;
  QString out;
  out.reserve(path.size());
  out += path[0].toUpper();
  out += QLatin1Char(':');
  for (qsizetype i = 2; i < path.size(); ++i) {
    const QChar c = path[i];
    // The first separator of a run is kept and later ones are skipped: "c:\\a" becomes "C:\a".
    if (c == QLatin1Char('\\') && out.endsWith(QLatin1Char('\\'))) continue;
    out += c;
  }
  if (out.size() > 2 && out.endsWith(QLatin1Char('\\'))) out.chop(1);
  return out;
}

QString PathTool::ParentPath(const QString& path) {
  if (!StartsWithDrive(path)) return QString();
  QString p = path;
  while (p.size() > 2 && p.endsWith(QLatin1Char('\\'))) p.chop(1);
  if (p.size() == 2) return QString();  // a drive
  // For "C:\a" the cut is at 2, which leaves the drive "C:".
  const qsizetype cut = p.lastIndexOf(QLatin1Char('\\'));
  if (cut < 2) return QString();  // "C:abc" is no path of this form
  QString parent = p.left(cut);
  while (parent.size() > 2 && parent.endsWith(QLatin1Char('\\'))) parent.chop(1);
  return parent;
}

QString PathTool::JoinKey(const QString& folderKey, const QString& name) {
  // Returning early keeps an empty name from adding a trailing separator.
  if (name.isEmpty()) return folderKey;
  if (folderKey.endsWith(QLatin1Char('\\'))) return folderKey + name;
  return folderKey + QLatin1Char('\\') + name;
}
