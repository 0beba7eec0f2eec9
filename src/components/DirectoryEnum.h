// SPDX-License-Identifier: GPL-3.0-or-later
// DirectoryEnum: reading host folders with opendir/readdir, in the order and with the filtering
// that the folder pane and the file list need.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// One entry of a folder: its name in the text form of HostNames (which leads back to the same
// bytes) and as the user reads it. isFolder follows symbolic links: a link to a folder is a
// folder, a dangling link is not.
struct DirEntry {
  QString name;
  QString shown;
  bool isFolder;
};

// True when an enumeration of the folder can be opened (it exists, is a folder, is readable).
bool OpenableDirectory(const QString& hostPath);

// All entries of a folder except "." and "..", in ascending order of their readable names
// ignoring case (ties in case order, then by the names themselves, so the order is total).
// Every name is listed, whatever its bytes. False when the folder cannot be opened.
bool ReadDirectory(const QString& hostPath, std::vector<DirEntry>& out);

// True when the folder holds at least one folder whose name does not begin with ".". Stops at
// the first; false when the folder cannot be read.
bool HasSubFolder(const QString& hostPath);

// Names (in text form) of the regular files (or links to them) of a folder whose readable names
// match one of the wildcard patterns, ignoring case ("*.jpg"; a pattern may also be a
// ";"-separated list). Sorted like ReadDirectory. False when the folder cannot be read.
bool ListFiles(const QString& hostPath, const QStringList& patterns, QStringList& out);

// The order ReadDirectory and ListFiles use: names compared upper-cased code unit by code unit,
// the way the original platform's file systems order names, then case-sensitively.
bool DirNameLess(const QString& a, const QString& b);
