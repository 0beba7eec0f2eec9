// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/WorkerPool.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace decode {

WorkerPool::WorkerPool(int threads) {
  const int workers = std::max(threads, 1) - 1;
  m_Workers.reserve(static_cast<std::size_t>(workers));
  for (int i = 0; i < workers; ++i) m_Workers.emplace_back([this] { WorkerLoop(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(m_Mutex);
    m_Stop = true;
  }
  m_Wake.notify_all();
  for (auto& t : m_Workers) t.join();
}

int WorkerPool::DefaultSize() {
  // ORVEX_DECODE_THREADS=n (1 to kMaxThreads) sets the size instead, for measuring the program
  // against its single-threaded decode; anything else is ignored.
  if (const char* env = std::getenv("ORVEX_DECODE_THREADS"); env != nullptr) {
    char* end = nullptr;
    const long n = std::strtol(env, &end, 10);
    if (end != env && *end == '\0' && n >= 1 && n <= kMaxThreads) return static_cast<int>(n);
  }
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(static_cast<int>(cores), 1, kMaxThreads);
}

WorkerPool& WorkerPool::Shared() {
  static WorkerPool pool(DefaultSize());
  return pool;
}

// Takes task indices until none is left; called with m_Mutex unlocked.
void WorkerPool::TakeTasks() {
  std::unique_lock lock(m_Mutex);
  while (m_Next < m_Count) {
    const int index = m_Next++;
    ++m_Running;
    const auto* task = m_Task;
    lock.unlock();
    (*task)(index);
    lock.lock();
    if (--m_Running == 0 && m_Next >= m_Count) m_Done.notify_all();
  }
}

// How long a worker that has run out of tasks watches for the next Run before
// it sleeps. A decode is a few fork-joins in a row with a moment of work on
// the caller's thread between them; a sleeping worker here can take a fifth
// of a millisecond to wake, and on a virtual machine now and then several.
constexpr auto kWatchBeforeSleep = std::chrono::microseconds(250);

void WorkerPool::WorkerLoop() {
  std::uint64_t seen = 0;
  for (;;) {
    const auto watchEnd = std::chrono::steady_clock::now() + kWatchBeforeSleep;
    while (m_Generation.load(std::memory_order_acquire) == seen &&
           std::chrono::steady_clock::now() < watchEnd) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    {
      std::unique_lock lock(m_Mutex);
      m_Wake.wait(lock, [&] { return m_Stop || m_Generation != seen; });
      if (m_Stop) return;
      seen = m_Generation;
    }
    TakeTasks();
  }
}

void WorkerPool::Run(int count, const std::function<void(int)>& task) {
  if (count <= 0) return;
  std::lock_guard runLock(m_RunMutex);
  if (m_Workers.empty() || count == 1) {
    for (int i = 0; i < count; ++i) task(i);
    return;
  }
  {
    std::lock_guard lock(m_Mutex);
    m_Task = &task;
    m_Count = count;
    m_Next = 0;
    m_Running = 0;
    ++m_Generation;
  }
  m_Wake.notify_all();
  TakeTasks();
  std::unique_lock lock(m_Mutex);
  m_Done.wait(lock, [&] { return m_Next >= m_Count && m_Running == 0; });
  m_Task = nullptr;
  m_Count = 0;
  m_Next = 0;
}

void RunInline(int count, const std::function<void(int)>& task) {
  for (int i = 0; i < count; ++i) task(i);
}

}  // namespace decode
