// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding of one JPEG picture on several cores: a pool of worker threads
// that lives as long as the program, and the parallel decode paths that the
// picture reader tries before its single-threaded TurboJPEG decode. This folder
// depends on libjpeg and TurboJPEG only (no Qt), so that the reader, the tests,
// the benchmarks and the fuzzer can all call it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace decode {

// Calls task(i) for every i in [0, count) and returns when all have run (a
// fork-join pool, or a plain loop).
using RunTasks = std::function<void(int count, const std::function<void(int)>& task)>;

// Runs the tasks one after another on the calling thread.
void RunInline(int count, const std::function<void(int)>& task);

// Fork-join pool: Run hands out task indices to the workers and to the calling
// thread and returns once every task has finished, so nothing the pool does
// outlives the call. Runs from several threads are taken one after another.
class WorkerPool {
 public:
  // The most threads a decode uses: beyond this the memory bandwidth, not the
  // cores, bounds the speed, and the other programs keep some cores.
  static constexpr int kMaxThreads = 8;

  // A pool of `threads` threads in all, counting the caller of Run (so
  // threads - 1 workers are started); at least 1.
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int size() const { return static_cast<int>(m_Workers.size()) + 1; }

  // Calls task(i) once for every i in [0, count), at most size() at a time, and
  // waits for all of them. The task must not throw.
  void Run(int count, const std::function<void(int)>& task);

  // The program's pool, started on first use: one thread per core, at most
  // kMaxThreads, or the count in the environment variable ORVEX_DECODE_THREADS
  // (1 to kMaxThreads). Size 1 on a one-core machine (no workers at all).
  static WorkerPool& Shared();
  static int DefaultSize();

 private:
  void WorkerLoop();
  void TakeTasks();

  std::vector<std::thread> m_Workers;
  std::mutex m_RunMutex;  // one Run at a time
  std::mutex m_Mutex;
  std::condition_variable m_Wake;
  std::condition_variable m_Done;
  const std::function<void(int)>* m_Task = nullptr;
  int m_Count = 0;
  int m_Next = 0;     // the next task index to hand out
  int m_Running = 0;  // tasks handed out and not yet finished
  // Bumped (under m_Mutex) for each Run; read without the lock by a worker
  // that waits a moment before it sleeps.
  std::atomic<std::uint64_t> m_Generation{0};
  bool m_Stop = false;
};

}  // namespace decode
