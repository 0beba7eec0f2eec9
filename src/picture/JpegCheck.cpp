// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/JpegCheck.h"

#include "components/FdCloser.h"
#include "components/HostNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// A file must hold more than this many bytes to be a picture at all.
constexpr off_t kMinJpegBytesExclusive = 4;

// Reads exactly two bytes at offset, retrying on signals.
bool ReadTwo(int fd, off_t offset, unsigned char out[2]) {
  size_t got = 0;
  while (got < 2) {
    const ssize_t n = ::pread(fd, out + got, 2 - got, offset + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool IsValidJpeg(const QString& hostPath) noexcept {
  try {
    const QByteArray native = HostNames::ToBytes(hostPath);
    // An embedded NUL would silently name another (shorter) path.
    if (native.isEmpty() || native.contains('\0')) return false;

    // Look before opening: opening a FIFO for reading would wait for a writer.
    struct stat before {};
    if (::stat(native.constData(), &before) != 0) return false;
    if (!S_ISREG(before.st_mode) || before.st_size <= kMinJpegBytesExclusive) return false;

    // O_NONBLOCK guards against the path being swapped for a FIFO after stat.
    // No O_CREAT: a file deleted meanwhile stays deleted.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    FdCloser closer(fd);

    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) return false;
    const off_t n = opened.st_size;
    if (n <= kMinJpegBytesExclusive) return false;

    unsigned char head[2];
    unsigned char tail[2];
    if (!ReadTwo(fd, 0, head) || !ReadTwo(fd, n - 2, tail)) return false;
    return head[0] == 0xFF && head[1] == 0xD8 && tail[0] == 0xFF && tail[1] == 0xD9;
  } catch (...) {
    return false;
  }
}
