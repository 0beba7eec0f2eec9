// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/FileBytes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <utility>

#include "components/FdCloser.h"
#include "components/HostNames.h"

namespace {

// The mappings the SIGBUS handler may repair: [begin, end) address ranges in
// fixed slots that a signal handler can read without locks. A slot is taken by
// setting its end, then its begin; it is freed in the reverse order.
constexpr int kMappingSlots = 256;
std::atomic<std::uintptr_t> g_begin[kMappingSlots];
std::atomic<std::uintptr_t> g_end[kMappingSlots];
static_assert(std::atomic<std::uintptr_t>::is_always_lock_free);

struct sigaction g_previous {};
// The page size, read once before the handler can run (sysconf is not safe in
// a signal handler).
std::uintptr_t g_page = 4096;

void OnBusError(int sig, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  if (info->si_code > 0) {
    for (int i = 0; i < kMappingSlots; ++i) {
      const std::uintptr_t begin = g_begin[i].load(std::memory_order_acquire);
      const std::uintptr_t end = g_end[i].load(std::memory_order_acquire);
      if (begin == 0 || address < begin || address >= end) continue;
      const std::uintptr_t from = address & ~(g_page - 1);
      // Zero pages over the rest of the mapping: the faulting read, and every
      // later one, reads zeros. The mapping's own munmap removes them.
      // NOLINTNEXTLINE(performance-no-int-to-ptr): mmap takes the page's address
      void* zero = ::mmap(reinterpret_cast<void*>(from), end - from, PROT_READ,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
      if (zero != MAP_FAILED) {
        errno = savedErrno;
        return;
      }
      break;
    }
  }
  // Not ours: what would have happened without this handler.
  if ((g_previous.sa_flags & SA_SIGINFO) != 0 && g_previous.sa_sigaction != nullptr) {
    errno = savedErrno;
    g_previous.sa_sigaction(sig, info, context);
    return;
  }
  if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
    errno = savedErrno;
    g_previous.sa_handler(sig);
    return;
  }
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(SIGBUS, &dfl, nullptr);
  // A fault recurs when the read is retried and now ends the process; a SIGBUS
  // sent by another process must be raised again.
  if (info->si_code <= 0) ::raise(SIGBUS);
  errno = savedErrno;
}

void InstallGuard() {
  static std::once_flag once;
  std::call_once(once, [] {
    g_page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &g_previous);
  });
}

int Register(const void* begin, std::size_t length) {
  const auto b = reinterpret_cast<std::uintptr_t>(begin);
  const std::uintptr_t e = b + ((length + g_page - 1) & ~(g_page - 1));
  for (int i = 0; i < kMappingSlots; ++i) {
    std::uintptr_t expected = 0;
    if (g_end[i].compare_exchange_strong(expected, e, std::memory_order_acq_rel)) {
      g_begin[i].store(b, std::memory_order_release);
      return i;
    }
  }
  return -1;
}

void Unregister(const void* begin) {
  const auto b = reinterpret_cast<std::uintptr_t>(begin);
  for (int i = 0; i < kMappingSlots; ++i) {
    if (g_begin[i].load(std::memory_order_acquire) == b) {
      g_begin[i].store(0, std::memory_order_release);
      g_end[i].store(0, std::memory_order_release);
      return;
    }
  }
}

}  // namespace

bool FileBytes::Open(const QString& hostPath, qint64 maxBytes, Mode mode) {
  Close();
  const QByteArray native = HostNames::ToBytes(hostPath);
  if (native.isEmpty() || native.contains('\0')) return false;
  // Look before opening: opening a FIFO for reading would wait for a writer.
  struct stat st {};
  if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  FdCloser closer(fd);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (st.st_size <= 0 || st.st_size > maxBytes) return false;
  const auto length = static_cast<std::size_t>(st.st_size);

  if (mode == Mode::kMapOrRead) {
    InstallGuard();
    void* map = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map != MAP_FAILED) {
      if (Register(map, length) >= 0) {
        m_Map = map;
        m_MapLength = length;
        m_Data = static_cast<const unsigned char*>(map);
        m_Size = length;
        return true;
      }
      ::munmap(map, length);
    }
  }

  // File systems that cannot map (and a full slot table) are read instead.
  QByteArray bytes(static_cast<qsizetype>(length), Qt::Uninitialized);
  if (static_cast<std::size_t>(bytes.size()) != length) return false;
  qsizetype got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, static_cast<std::size_t>(bytes.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;  // the file shrank while it was read
    got += n;
  }
  bytes.truncate(got);
  Adopt(std::move(bytes));
  return !empty();
}

void FileBytes::Adopt(QByteArray bytes) {
  Close();
  m_Copy = std::move(bytes);
  m_Data = reinterpret_cast<const unsigned char*>(m_Copy.constData());
  m_Size = static_cast<std::size_t>(m_Copy.size());
}

void FileBytes::Shrink(std::size_t length) {
  if (length >= m_Size) return;
  m_Size = length;
  if (m_Map == nullptr) {
    m_Copy.truncate(static_cast<qsizetype>(length));
    m_Copy.squeeze();
    m_Data = reinterpret_cast<const unsigned char*>(m_Copy.constData());
  }
}

void FileBytes::Close() {
  if (m_Map != nullptr) {
    Unregister(m_Map);
    ::munmap(m_Map, m_MapLength);
    m_Map = nullptr;
    m_MapLength = 0;
  }
  m_Copy.clear();
  m_Data = nullptr;
  m_Size = 0;
}
