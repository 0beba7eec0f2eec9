// SPDX-License-Identifier: GPL-3.0-or-later
// Termination signals arrive as an ordinary event on the user-interface thread.
#include "components/TerminationSignals.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>

TEST(TerminationSignalsTest, EachSignalReachesTheRoutineBetweenEvents) {
  std::vector<int> seen;
  {
    const TerminationSignals signals([&seen](int number) { seen.push_back(number); });
    ASSERT_TRUE(signals.Ok());
    for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
      SCOPED_TRACE(number);
      const std::size_t before = seen.size();
      ASSERT_EQ(std::raise(number), 0);
      // Nothing runs inside the handler: the routine waits for the event loop.
      EXPECT_EQ(seen.size(), before);
      QElapsedTimer waited;
      waited.start();
      while (seen.size() == before && waited.elapsed() < 5000) QCoreApplication::processEvents();
      ASSERT_EQ(seen.size(), before + 1);
      EXPECT_EQ(seen.back(), number);
    }
  }
  // Gone with the object: the default handling is back.
  struct sigaction current = {};
  ASSERT_EQ(::sigaction(SIGTERM, nullptr, &current), 0);
  EXPECT_EQ(current.sa_handler, SIG_DFL);
}
