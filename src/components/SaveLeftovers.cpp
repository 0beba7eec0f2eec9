// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/SaveLeftovers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

bool IsPlainFile(const QByteArray& path) {
  struct stat st;
  return ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// A lock file is written in the moment it is made; one that is still empty
// after this long, in milliseconds, belongs to a process killed in between.
// The lock would judge it by its age only, and make every save wait half a
// minute.
constexpr qint64 kEmptyLockAgeMs = 1000;

bool RemoveIfEmptyAndOld(const QString& lockName) {
  const QByteArray path = QFile::encodeName(lockName);
  struct stat st;
  if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0) return false;
  const QFileInfo info(lockName);
  if (info.lastModified().msecsTo(QDateTime::currentDateTime()) < kEmptyLockAgeMs) return false;
  return ::unlink(path.constData()) == 0;
}

QString ErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Makes the folder and its parents; 0 or the error of the step that failed.
int MakeFolders(const QByteArray& folder) {
  struct stat st;
  if (::stat(folder.constData(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  const int slash = folder.lastIndexOf('/');
  if (slash > 0) {
    if (const int error = MakeFolders(folder.left(slash))) return error;
  }
  if (::mkdir(folder.constData(), 0777) == 0 || errno == EEXIST) return 0;
  return errno;
}

}  // namespace

int RemoveSaveLeftovers(const QString& file) {
  const QFileInfo info(file);
  QDir dir = info.absoluteDir();
  if (!dir.exists()) return 0;
  const QString lockName = file + QStringLiteral(".lock");
  const QString rmlockName = lockName + QStringLiteral(".rmlock");
  int removed = 0;
  if (RemoveIfEmptyAndOld(lockName)) ++removed;
  if (RemoveIfEmptyAndOld(rmlockName)) ++removed;
  const bool hadLock = QFileInfo::exists(lockName);
  const bool hadRmlock = QFileInfo::exists(rmlockName);
  // Taking the lock removes a stale one (its process is gone, or it is older
  // than the lock's stale time); a lock of a live process refuses us, and
  // then a save may be under way: leave everything.
  QLockFile lock(lockName);
  if (!lock.tryLock(0)) return 0;
  if (hadLock) ++removed;
  if (hadRmlock) {
    QLockFile rmlock(rmlockName);
    if (rmlock.tryLock(0)) {
      rmlock.unlock();
      ++removed;
    }
  }
  const QRegularExpression temporary(
      QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(info.fileName())));
  const QStringList names = dir.entryList({info.fileName() + QStringLiteral(".??????")},
                                          QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    if (!temporary.match(name).hasMatch()) continue;
    const QByteArray path = QFile::encodeName(dir.filePath(name));
    if (IsPlainFile(path) && ::unlink(path.constData()) == 0) ++removed;
  }
  return removed;
}

QString SaveFailureReason(const QString& file) {
  const QByteArray path = QFile::encodeName(QFileInfo(file).absoluteFilePath());
  const QByteArray folder = path.left(path.lastIndexOf('/'));
  if (const int error = MakeFolders(folder)) return ErrorText(error);
  struct stat st;
  off_t size = 0;
  if (::stat(path.constData(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return ErrorText(EISDIR);
    size = st.st_size;
  }
  // A temporary file like the one a save writes, of the old file's size.
  QByteArray probe = path + ".XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return ErrorText(errno);
  int error = 0;
  const std::vector<char> bytes(static_cast<std::size_t>(std::max<off_t>(size, 1024)), '\n');
  std::size_t done = 0;
  while (done < bytes.size() && !error) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno != EINTR) error = errno;
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  if (!error && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && !error) error = errno;
  ::unlink(probe.constData());
  return error ? ErrorText(error) : QString();
}
