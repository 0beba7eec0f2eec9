// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// One pool serves several runs in a row, including an empty one, so state left over from a run
// would show in the next.
TEST(WorkerPool, RunsEveryTaskOnceAndJoins) {
  for (int threads : {1, 2, 8}) {
    decode::WorkerPool pool(threads);
    EXPECT_EQ(pool.size(), threads);
    for (int count : {0, 1, 3, 64}) {
      std::vector<int> hits(static_cast<std::size_t>(count), 0);
      std::atomic<int> concurrent{0};
      std::atomic<int> peak{0};
      pool.Run(count, [&](int i) {
        const int now = ++concurrent;
        int seen = peak.load();
        // Raises peak to now. A failed exchange reloads seen, so the loop ends once another task
        // has stored a value at least as high.
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
        ++hits[static_cast<std::size_t>(i)];  // each index is given to one task only
        --concurrent;
      });
      for (int h : hits) EXPECT_EQ(h, 1) << threads << " threads, " << count << " tasks";
      // An upper bound only: how many tasks really overlap depends on the scheduler.
      EXPECT_LE(peak.load(), threads);
    }
  }
}

TEST(WorkerPool, RunsFromSeveralThreadsTakeTurns) {
  decode::WorkerPool pool(4);
  std::atomic<int> total{0};
  std::vector<std::thread> callers;
  for (int c = 0; c < 3; ++c) {
    callers.emplace_back([&] {
      // Run returns after its own five tasks are done, so once the callers are joined the total is
      // complete.
      for (int r = 0; r < 50; ++r) pool.Run(5, [&](int) { ++total; });
    });
  }
  for (auto& t : callers) t.join();
  EXPECT_EQ(total.load(), 3 * 50 * 5);
}

TEST(WorkerPool, SharedPoolHasOneThreadPerCoreUpToTheLimit) {
  const int size = decode::WorkerPool::Shared().size();
  EXPECT_GE(size, 1);
  EXPECT_LE(size, decode::WorkerPool::kMaxThreads);
  EXPECT_EQ(size, decode::WorkerPool::DefaultSize());
}

// ORVEX_DECODE_THREADS sets the size when it is a whole number from 1 to the limit; anything
// else leaves the default.
TEST(WorkerPool, EnvironmentSetsTheDefaultSizeWithinItsRange) {
  // Cleared first so that cores is the default without the variable.
  unsetenv("ORVEX_DECODE_THREADS");
  const int cores = decode::WorkerPool::DefaultSize();
  struct Case {
    const char* value;
    int size;
  };
  // Values out of range are not clamped: 9 gives the default, not 8. A number with trailing text
  // is rejected whole.
  const Case cases[] = {{"1", 1},      {"3", 3},    {"8", 8},      {"0", cores}, {"9", cores},
                        {"-2", cores}, {"", cores}, {"2x", cores}, {"x", cores}};
  for (const Case& c : cases) {
    setenv("ORVEX_DECODE_THREADS", c.value, 1);
    EXPECT_EQ(decode::WorkerPool::DefaultSize(), c.size) << "'" << c.value << "'";
  }
  // The environment belongs to the whole process, so the variable must not leak into later tests.
  unsetenv("ORVEX_DECODE_THREADS");
}

}  // namespace
