// SPDX-License-Identifier: GPL-3.0-or-later
// Closes a POSIX file descriptor when it goes out of scope.
#pragma once

#include <unistd.h>

class FdCloser {
 public:
  explicit FdCloser(int fd) : m_Fd(fd) {}
  ~FdCloser() {
    if (m_Fd >= 0) ::close(m_Fd);
  }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;

 private:
  int m_Fd;
};
