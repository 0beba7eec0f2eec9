// SPDX-License-Identifier: GPL-3.0-or-later
// Tools for folder tests: names that the system's paths cannot carry,
// symbolic links, and a way to make a folder unreadable even for root.
#pragma once

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>

// Creates a folder whose last name is given as raw bytes (such as an invalid
// UTF-8 sequence, or a name holding a backslash) inside `parent`.
inline bool MakeRawDir(const QString& parent, const QByteArray& name) {
  const QByteArray path = QFile::encodeName(parent) + '/' + name;
  return ::mkdir(path.constData(), 0755) == 0;
}

// Removes what MakeRawDir or MakeRawFile made: a name that is not valid
// UTF-8 is beyond QDir's reach, so a temporary folder holding it would stay.
inline void RemoveRaw(const QString& parent, const QByteArray& name) {
  const QByteArray path = QFile::encodeName(parent) + '/' + name;
  if (::rmdir(path.constData()) != 0) ::unlink(path.constData());
}

inline bool MakeRawFile(const QString& parent, const QByteArray& name) {
  const QByteArray path = QFile::encodeName(parent) + '/' + name;
  FILE* file = ::fopen(path.constData(), "wb");
  if (!file) return false;
  ::fclose(file);
  return true;
}

inline bool MakeLink(const QString& target, const QString& link) {
  return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

inline bool SetMode(const QString& path, mode_t mode) {
  return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// While it lives, the calling thread reads folders by their permission bits
// alone: root's capabilities to override them are taken from the effective
// set and given back at the end. Ok() is false where that is not possible.
class PermissionsApply {
 public:
  PermissionsApply() {
    if (::syscall(SYS_capget, &m_Header, m_Saved) != 0) return;
    __user_cap_data_struct reduced[2] = {m_Saved[0], m_Saved[1]};
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    m_Ok = ::syscall(SYS_capset, &m_Header, reduced) == 0;
  }
  ~PermissionsApply() {
    if (m_Ok) ::syscall(SYS_capset, &m_Header, m_Saved);
  }
  PermissionsApply(const PermissionsApply&) = delete;
  PermissionsApply& operator=(const PermissionsApply&) = delete;
  bool Ok() const { return m_Ok; }

 private:
  __user_cap_header_struct m_Header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct m_Saved[2]{};
  bool m_Ok = false;
};
