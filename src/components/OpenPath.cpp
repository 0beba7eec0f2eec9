/*
 * Turns a host path into what the folder pane lists, selects and makes current. AbsoluteHostPath
 * makes the user's argument absolute and clean, ProbeHostPath gathers the facts about it, and
 * ResolveOpenPath decides from those facts and the drive map. The last step splits the path at its
 * final "/", so it relies on an absolute path without a trailing one. A refusal is an OpenTarget
 * whose ok stays false and whose message gives the reason.
 */
#include "components/OpenPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "components/DirectoryEnum.h"
#include "components/DriveMap.h"
#include "components/FdCloser.h"
#include "components/PathTool.h"

namespace {

bool IsPictureName(const QString& name) {
  return name.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive) ||
         name.endsWith(QStringLiteral(".jpeg"), Qt::CaseInsensitive);
}

// Without a backslash lastIndexOf gives -1, so the whole key comes back; "C:\Pics\2001" gives
// "2001".
QString LastName(const QString& key) { return key.mid(key.lastIndexOf(QLatin1Char('\\')) + 1); }

OpenTarget Refuse(const QString& hostPath, const QString& why) {
  OpenTarget t;
  t.message = hostPath + QStringLiteral(": ") + why;
  return t;
}

// Lists the parent of the folder `key` with the folder selected, or the
// drives with the drive selected.
OpenTarget ShowFolder(const QString& hostPath, const QString& key) {
  OpenTarget t;
  // Tested before the parent is asked for, because ParentPath gives an empty string for a drive.
  if (PathTool::IsDriveName(key)) {
    t.listPath = PathTool::DriveList();
  } else {
    if (LastName(key).startsWith(QLatin1Char('.'))) {
      return Refuse(hostPath, QStringLiteral("folders whose name begins with \".\" are not "
                                             "listed in the folder pane"));
    }
    t.listPath = PathTool::ParentPath(key);
  }
  t.selectKey = key;
  t.ok = true;
  return t;
}

}  // namespace

HostPathFacts ProbeHostPath(const QString& hostPath) {
  HostPathFacts facts;
  const QByteArray path = QFile::encodeName(hostPath);
  struct stat st {};
  // stat follows symbolic links, so a link to a folder counts as a folder. Any failure, a dangling
  // link included, leaves the kind at Missing.
  if (::stat(path.constData(), &st) != 0) return facts;
  if (S_ISDIR(st.st_mode)) {
    facts.kind = HostPathFacts::Kind::Folder;
    facts.readable = OpenableDirectory(hostPath);
    return facts;
  }
  facts.kind = HostPathFacts::Kind::File;
  // Opened without blocking: a FIFO named like a picture must not hang here.
  const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  facts.readable = fd >= 0;
  const FdCloser closer(fd);
  facts.folderReadable = OpenableDirectory(QFileInfo(hostPath).absolutePath());
  return facts;
}

OpenTarget ResolveOpenPath(const DriveMap& drives, const QString& hostPath,
                           const HostPathFacts& facts) {
  switch (facts.kind) {
    case HostPathFacts::Kind::Missing:
      return Refuse(hostPath, QStringLiteral("no such file or folder"));
    case HostPathFacts::Kind::Folder: {
      if (!facts.readable) return Refuse(hostPath, QStringLiteral("the folder cannot be read"));
      const QString key = drives.ToKey(hostPath);
      if (key.isEmpty()) {
        return Refuse(hostPath, QStringLiteral("the folder pane cannot show this path"));
      }
      return ShowFolder(hostPath, key);
    }
    case HostPathFacts::Kind::File:
      break;
  }
  const qsizetype slash = hostPath.lastIndexOf(QLatin1Char('/'));
  const QString name = hostPath.mid(slash + 1);
  // In "/a.jpg" the slash is at 0 and left(0) would be empty, so the root is named outright;
  // "/p/a.jpg" gives "/p".
  const QString folder = slash <= 0 ? QStringLiteral("/") : hostPath.left(slash);
  const bool picture = IsPictureName(name);
  // Only a picture must itself be readable; a file of another name merely leads to its folder.
  if (picture && !facts.readable)
    return Refuse(hostPath, QStringLiteral("the file cannot be read"));
  if (!facts.folderReadable) {
    return Refuse(hostPath, QStringLiteral("its folder cannot be read"));
  }
  const QString folderKey = drives.ToKey(folder);
  // Keys use the backslash as separator, so a name holding one would read as two path parts.
  if (folderKey.isEmpty() || name.contains(QLatin1Char('\\'))) {
    return Refuse(hostPath, QStringLiteral("the folder pane cannot show this path"));
  }
  OpenTarget t = ShowFolder(hostPath, folderKey);
  if (!t.ok) return t;
  if (picture) {
    t.fileName = name;
  } else {
    // ok stays true here, so this message accompanies a folder that does open.
    t.message = hostPath + QStringLiteral(": not a JPEG picture (by its name); showing its folder");
  }
  return t;
}

QString AbsoluteHostPath(const QString& argument, const QString& currentDir) {
  // An empty argument stays empty instead of turning into the current folder.
  if (argument.isEmpty()) return {};
  const QString joined =
      QDir::isAbsolutePath(argument) ? argument : currentDir + QLatin1Char('/') + argument;
  return QDir::cleanPath(joined);
}
