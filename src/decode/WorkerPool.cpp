#include "decode/WorkerPool.h"

#include <algorithm>
#include <cstdlib>

namespace decode {

WorkerPool::WorkerPool(int threads) {
  const int workers = std::max(threads, 1) - 1;
  workers_.reserve(static_cast<std::size_t>(workers));
  for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (auto& t : workers_) t.join();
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

// Takes task indices until none is left; called with mutex_ unlocked.
void WorkerPool::TakeTasks() {
  std::unique_lock lock(mutex_);
  while (next_ < count_) {
    const int index = next_++;
    ++running_;
    const auto* task = task_;
    lock.unlock();
    (*task)(index);
    lock.lock();
    if (--running_ == 0 && next_ >= count_) done_.notify_all();
  }
}

void WorkerPool::WorkerLoop() {
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
    }
    TakeTasks();
  }
}

void WorkerPool::Run(int count, const std::function<void(int)>& task) {
  if (count <= 0) return;
  std::lock_guard runLock(runMutex_);
  if (workers_.empty() || count == 1) {
    for (int i = 0; i < count; ++i) task(i);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    task_ = &task;
    count_ = count;
    next_ = 0;
    running_ = 0;
    ++generation_;
  }
  wake_.notify_all();
  TakeTasks();
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return next_ >= count_ && running_ == 0; });
  task_ = nullptr;
  count_ = 0;
  next_ = 0;
}

}  // namespace decode
