// SPDX-License-Identifier: GPL-3.0-or-later
// PathTool: the one place that knows the drive path form, the way the viewer
// names folders and files wherever it shows or stores them (folder item keys,
// the listed path, the "Path" setting, the path panel): a drive name (an
// ASCII letter and ":") followed by folder names, each preceded by "\", such
// as "C:\Pics\2001". "@" stands for the drive list where a folder is
// expected. The canonical form has an upper-case letter, no doubled and no
// trailing separator, so a drive root is "C:" (never "C:\").
#pragma once

#include <QChar>
#include <QString>

class PathTool {
 public:
  // The pseudo-path of the drive list.
  static QString DriveList() { return QStringLiteral("@"); }

  // A drive name followed by nothing or by "\" ("C:", "c:\a"); "C:abc" is none.
  static bool IsDrivePath(const QString& path);
  // A drive alone: "C:" or "C:\" (any case).
  static bool IsDriveName(const QString& path);
  // The drive name of a letter: 'D' gives "D:".
  static QString DriveName(QChar letter);

  // A drive path in canonical form: the letter in upper case, each run of
  // separators folded into one, none at the end ("c:\a\\b\" gives C:\a\b and
  // "C:\" gives C:). Text that is no drive path comes back unchanged.
  static QString Canonical(const QString& path);

  // The parent folder of a path: "C:\a\b" -> "C:\a", "C:\a" -> "C:", "C:" -> "" (a drive has
  // no parent). A trailing "\" is ignored; text that is not a drive path gives "".
  static QString ParentPath(const QString& path);

  // `folderKey` + "\" + `name`, without doubling a separator that the folder key already ends
  // in ("C:" + "a" and "C:\" + "a" both give "C:\a"). An empty name gives the folder key.
  static QString JoinKey(const QString& folderKey, const QString& name);
};
