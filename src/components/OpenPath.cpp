// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/OpenPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <vector>

#include "components/DirectoryEnum.h"
#include "components/DriveMap.h"
#include "components/FdCloser.h"
#include "components/HostNames.h"
#include "components/PathTool.h"

namespace {

// By the name as the user reads it, as the file list matches it.
bool IsPictureName(const QString& name) {
  // The suffix is tested on the decoded name, so stray bytes earlier in a name do not stop it from
  // counting as a picture.
  const QString shown = HostNames::Readable(name);
  return shown.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive) ||
         shown.endsWith(QStringLiteral(".jpeg"), Qt::CaseInsensitive);
}

// The folder of an absolute, clean host path.
QString FolderOf(const QString& hostPath) {
  const qsizetype slash = hostPath.lastIndexOf(QLatin1Char('/'));
  // A slash at 0 ("/a") means the parent is the root; cutting there would leave an empty path.
  // "/a/b" gives "/a".
  return slash <= 0 ? QStringLiteral("/") : hostPath.left(slash);
}

QString LastName(const QString& key) { return key.mid(key.lastIndexOf(QLatin1Char('\\')) + 1); }

// `ok` keeps its default of false, so the message is all the caller gets.
OpenTarget Refuse(const QString& hostPath, const QString& why) {
  OpenTarget t;
  t.message = HostNames::ReadableHostPath(hostPath) + QStringLiteral(": ") + why;
  return t;
}

// Lists the parent of the folder `key` with the folder selected, or the
// drives with the drive selected.
OpenTarget ShowFolder(const QString& hostPath, const QString& key) {
  OpenTarget t;
  // Drives are handled first because ParentPath gives an empty string for them.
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
  const QByteArray path = HostNames::ToBytes(hostPath);
  struct stat st {};
  // Text that stands for no bytes gives an empty path and counts as missing, as does any failure
  // of stat. stat follows links, so a link to a folder is a folder and a dangling link is missing.
  if (path.isEmpty() || ::stat(path.constData(), &st) != 0) return facts;
  if (S_ISDIR(st.st_mode)) {
    facts.kind = HostPathFacts::Kind::Folder;
    facts.readable = OpenableDirectory(hostPath);
    return facts;
  }
  // Everything that is not a folder lands here, devices and pipes included.
  facts.kind = HostPathFacts::Kind::File;
  // Opened without blocking: a FIFO named like a picture must not hang here.
  const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // Really opening the file answers for permissions and for other causes of failure alike.
  facts.readable = fd >= 0;
  const FdCloser closer(fd);
  facts.folderReadable = OpenableDirectory(FolderOf(hostPath));
  return facts;
}

// Turns the facts into a target without touching the file system. For "/x/a.jpg" whose folder has
// the key "C:\x", it lists "C:", selects "C:\x" and sets the file name "a.jpg".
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
  const QString name = hostPath.mid(hostPath.lastIndexOf(QLatin1Char('/')) + 1);
  const QString folder = FolderOf(hostPath);
  const bool picture = IsPictureName(name);
  // Only a picture has to be readable itself; for another file just its folder is opened.
  if (picture && !facts.readable)
    return Refuse(hostPath, QStringLiteral("the file cannot be read"));
  if (!facts.folderReadable) {
    return Refuse(hostPath, QStringLiteral("its folder cannot be read"));
  }
  const QString folderKey = drives.ToKey(folder);
  if (folderKey.isEmpty()) {
    return Refuse(hostPath, QStringLiteral("the folder pane cannot show this path"));
  }
  // The file's own path is passed, so a refusal names what the user asked for and not its folder.
  OpenTarget t = ShowFolder(hostPath, folderKey);
  if (!t.ok) return t;
  if (picture) {
    t.fileName = name;
  } else {
    // `ok` stays true here: the message goes along with a folder that does open.
    t.message = HostNames::ReadableHostPath(hostPath) +
                QStringLiteral(": not a JPEG picture (by its name); showing its folder");
  }
  return t;
}

QString AbsoluteHostPath(const QString& argument, const QString& currentDir) {
  // Without this test an empty argument would resolve to the current folder.
  if (argument.isEmpty()) return {};
  const QString joined =
      QDir::isAbsolutePath(argument) ? argument : currentDir + QLatin1Char('/') + argument;
  // Works on the text alone, so "link/.." drops "link" without looking where it leads.
  return QDir::cleanPath(joined);
}

QString HostPathOfArgument(QByteArrayView argument, const QString& currentDir, QString* why) {
  if (HostNames::IsFileUrl(argument)) {
    const QString host = HostNames::HostPathOfFileUrl(argument, why);
    // An empty result must not be processed further; `why` is written only on this branch.
    return host.isEmpty() ? host : AbsoluteHostPath(host, currentDir);
  }
  return AbsoluteHostPath(HostNames::FromBytes(argument), currentDir);
}

QString CurrentHostFolder() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    // Only a buffer that is too small is worth another try. It doubles from 4096, and the last
    // attempt is made with 2 MiB.
    if (errno != ERANGE || buffer.size() > (1U << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
  return HostNames::FromBytes(QByteArrayView(buffer.data(), qsizetype(std::strlen(buffer.data()))));
}
