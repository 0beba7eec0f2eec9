// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of one regular file, read-only. The file is mapped into memory where
// its file system allows that, so its size costs no memory and only the pages
// that are read are ever brought in; otherwise it is read whole.
//
// A mapped file that another program shortens while it is mapped would make a
// read of the lost pages raise SIGBUS (so would an I/O error of the medium). A
// process-wide SIGBUS handler, installed with the first mapping, turns such a
// fault inside a mapping of this class into zero bytes: it maps anonymous zero
// pages over the rest of that mapping and returns, so the read that faulted
// reads zeros, which the decoder takes as damaged data. It does nothing but one
// mmap call, works for any thread, and passes every other SIGBUS on to the
// handler that was there before (or to the default action).
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

class FileBytes {
 public:
  enum class Mode { kMapOrRead, kReadOnly };

  FileBytes() = default;
  ~FileBytes() { Close(); }
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  // Opens the regular file at hostPath (no FIFOs, devices or folders; nothing
  // blocks) of 1 to maxBytes bytes. False, holding nothing, otherwise.
  bool Open(const QString& hostPath, qint64 maxBytes, Mode mode = Mode::kMapOrRead);
  // Holds bytes already in memory.
  void Adopt(QByteArray bytes);
  // Lets go of the bytes beyond length (a read copy gives the memory back).
  void Shrink(std::size_t length);
  void Close();

  const unsigned char* data() const { return m_Data; }
  std::size_t size() const { return m_Size; }
  bool empty() const { return m_Size == 0; }
  bool mapped() const { return m_Map != nullptr; }

 private:
  const unsigned char* m_Data = nullptr;
  std::size_t m_Size = 0;
  void* m_Map = nullptr;  // the mapping, when mapped
  std::size_t m_MapLength = 0;
  QByteArray m_Copy;  // the bytes, when read or adopted
};
