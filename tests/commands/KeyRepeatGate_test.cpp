// SPDX-License-Identifier: GPL-3.0-or-later
// The gate for stale key repeats, driven by a simulated held key: the window
// system sends a repeat every 33 ms, each handled press keeps the window busy
// for a while, and the gate must leave nothing to do once the key is let go.
#include "commands/KeyRepeatGate.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct HoldResult {
  int handled = 0;
  qint64 busyAfterRelease = 0;  // how long the window stays busy after the key goes up
};

// Holds a key for `holdMs`; handling a press takes `costMs`. The window
// system's clock stands `offset` ms away from ours; presses reach us 1 ms
// after they are sent unless the window is busy.
// `costOf(n)` is what handling the n-th press let through costs (from 0).
template <typename Cost>
HoldResult HoldWith(KeyRepeatGate& gate, qint64 holdMs, Cost costOf, qint64 offset,
                    qint64 start = 10000) {
  const qint64 period = 33;
  const qint64 delay = 500;  // the first repeat follows the press after this
  HoldResult out;
  qint64 now = start;
  for (qint64 t = start; t <= start + holdMs; t += (t == start ? delay : period)) {
    now = std::max(now, t + 1);  // the press waits while we are busy
    const bool repeat = t != start;
    if (gate.IsStale(now, static_cast<quint64>(t + offset), repeat)) continue;
    now += costOf(out.handled);
    ++out.handled;
    gate.Handled(now);
  }
  out.busyAfterRelease = std::max<qint64>(0, now - (start + holdMs));
  return out;
}

HoldResult Hold(KeyRepeatGate& gate, qint64 holdMs, qint64 costMs, qint64 offset,
                qint64 start = 10000) {
  return HoldWith(
      gate, holdMs, [costMs](int) { return costMs; }, offset, start);
}

}  // namespace

TEST(KeyRepeatGateTest, HeldKeyLeavesNoBacklog) {
  struct Case {
    qint64 cost;
    qint64 offset;
  };
  const Case cases[] = {{5, 0},        {40, 0},         {120, 0},  {400, 0},
                        {400, 123456}, {400, -9000000}, {2000, 77}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cost " << c.cost << " offset " << c.offset);
    KeyRepeatGate gate;
    const HoldResult r = Hold(gate, 5000, c.cost, c.offset);
    // Never busy after the release for longer than one showing.
    EXPECT_LE(r.busyAfterRelease, c.cost);
    // And the held key still steps on: one step per showing and repeat.
    const qint64 steps = 1 + (5000 - 500) / std::max<qint64>(c.cost + 33, 33);
    EXPECT_GE(r.handled, steps * 2 / 3);
  }
}

TEST(KeyRepeatGateTest, FastHandlingKeepsEveryRepeat) {
  KeyRepeatGate gate;
  const HoldResult r = Hold(gate, 2000, 5, 42);
  EXPECT_EQ(r.handled, 1 + (2000 - 500) / 33 + 1);
}

TEST(KeyRepeatGateTest, PressesAndUnstampedEventsAreNeverStale) {
  KeyRepeatGate gate;
  EXPECT_FALSE(gate.IsStale(1000, 1000, false));
  gate.Handled(5000);
  // A new press counts however late it comes.
  EXPECT_FALSE(gate.IsStale(9000, 1100, false));
  // Without a time stamp there is nothing to judge by.
  EXPECT_FALSE(gate.IsStale(9000, 0, true));
}

TEST(KeyRepeatGateTest, QueueWaitAloneMarksAStaleRepeat) {
  // The element with the focus handled the last key, so the gate was not
  // told when it ended; a repeat that waited long is dropped all the same.
  KeyRepeatGate gate;
  EXPECT_FALSE(gate.IsStale(1000, 501000, false));
  EXPECT_FALSE(gate.IsStale(1533, 501530, true));  // waited 3 ms
  EXPECT_FALSE(gate.IsStale(1620, 501563, true));  // 57 ms
  EXPECT_TRUE(gate.IsStale(1700, 501596, true));   // 104 ms
}

TEST(KeyRepeatGateTest, ClockJumpsAndDriftNeverSwallowAHeldKey) {
  KeyRepeatGate gate;
  Hold(gate, 3000, 300, 0);
  // The window system's clock wraps around in the middle of a hold: the gate
  // drops nothing on the jump and works on from there.
  EXPECT_FALSE(gate.IsStale(20000, 4294967000ull, false));
  EXPECT_FALSE(gate.IsStale(20533, 100, true));
  EXPECT_FALSE(gate.IsStale(20566, 133, true));
  // Hours later the two clocks have drifted 800 ms apart; the next hold is
  // measured afresh and steps as before.
  const HoldResult r = Hold(gate, 3000, 300, -800, 10000000);
  EXPECT_GE(r.handled, 6);
  EXPECT_LE(r.busyAfterRelease, 300);
}

TEST(KeyRepeatGateTest, LongFreezeDropsEveryRepeatQueuedMeanwhile) {
  // One picture of the folder takes far longer than the clock-jump bound to
  // show; every repeat sent while it was on is dropped however long that
  // took, and the held key steps on afterwards at the usual pace.
  struct Case {
    qint64 freeze;
    qint64 offset;
  };
  const Case cases[] = {{8300, 0}, {15800, 0}, {37000, 0}, {15800, 4000000}, {37000, -1234567}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "freeze " << c.freeze << " offset " << c.offset);
    const auto cost = [&c](int n) { return n == 3 ? c.freeze : qint64(50); };
    // Released during the freeze: the picture that froze is the last one.
    {
      KeyRepeatGate gate;
      const HoldResult r = HoldWith(gate, 1000, cost, c.offset);
      EXPECT_EQ(r.handled, 4);
      EXPECT_LE(r.busyAfterRelease, c.freeze);
    }
    // Held on for 5 s past the freeze: steps of 50 ms plus a repeat period
    // from there, and nothing left queued at the release.
    {
      KeyRepeatGate gate;
      const qint64 hold = 500 + 3 * 50 + c.freeze + 5000;
      const HoldResult r = HoldWith(gate, hold, cost, c.offset);
      EXPECT_LE(r.busyAfterRelease, 50);
      EXPECT_GE(r.handled, 4 + 5000 / (50 + 33) * 2 / 3);
      EXPECT_LE(r.handled, 4 + 5000 / 33 + 1);
    }
  }
}
