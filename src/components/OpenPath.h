// SPDX-License-Identifier: GPL-3.0-or-later
// OpenPath: what the viewer shows for a path the user hands it (the program's
// argument, a folder or picture dropped onto the window): the folder to list
// in the folder pane, the item to select there, and the picture to make
// current. Resolution is a pure function of the host path and what the file
// system says about it; ProbeHostPath asks the file system.
#pragma once

#include <QByteArrayView>
#include <QString>

class DriveMap;

// What the file system says about a host path.
struct HostPathFacts {
  enum class Kind { Missing, Folder, File };
  Kind kind = Kind::Missing;
  // A folder that can be listed, or a file that can be opened for reading.
  bool readable = false;
  // For a file: its folder can be listed.
  bool folderReadable = false;
};

HostPathFacts ProbeHostPath(const QString& hostPath);

struct OpenTarget {
  // False: nothing to open; the viewer starts (or stays) as it is.
  bool ok = false;
  // The folder to list, in the system's form ("C:\a"), or "@" for the drives.
  QString listPath;
  // The item of that listing to select (a folder or a drive).
  QString selectKey;
  // The picture of the selected folder to make current; empty for the first.
  QString fileName;
  // A sentence for standard error about what could not be done; empty when
  // the path opens as asked.
  QString message;
};

// `hostPath` is an absolute host path, cleaned of "." and ".." parts. A
// picture (a file named *.jpg or *.jpeg, any case) lists its folder's parent
// with its folder selected and is made current; a folder lists its parent
// with itself selected; the root of a drive lists the drives with that drive
// selected. A file of another name in a folder that can be listed opens that
// folder, with a message. A path that is missing or cannot be read, or that
// the pane cannot show (a folder whose name begins with "."), gives ok false
// and a message. Names may be any bytes (in the text form of HostNames); the
// message shows them readable.
OpenTarget ResolveOpenPath(const DriveMap& drives, const QString& hostPath,
                           const HostPathFacts& facts);

// The host path of a user's argument: made absolute against `currentDir` and
// cleaned ("a/../b" -> "b", no trailing "/").
QString AbsoluteHostPath(const QString& argument, const QString& currentDir);

// The host path (text form) of the program's argument as the system gave it:
// its bytes as they are, or a file:// address (percent-encoded, with no host
// or "localhost"), made absolute against `currentDir`. Empty, with `why`
// set, for an address that names nothing here.
QString HostPathOfArgument(QByteArrayView argument, const QString& currentDir, QString* why);

// The process's current folder in text form (its bytes kept, whatever they
// are); empty when it cannot be read.
QString CurrentHostFolder();
