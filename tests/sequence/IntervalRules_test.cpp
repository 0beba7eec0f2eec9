// SPDX-License-Identifier: GPL-3.0-or-later
#include "sequence/IntervalRules.h"

#include <gtest/gtest.h>

// Checks ClampInterval up to both ends of qint16, values outside 0 to 60 taking the nearer limit,
// as 75 gives 60, and the seconds text of IntervalText.
TEST(IntervalRulesTest, ClampBringsAnyIntervalIntoRange) {
  struct Case {
    qint16 in;
    qint16 out;
  };
  const Case cases[] = {{1, 1},   {0, 0},  {60, 60},    {61, 60},
                        {75, 60}, {-3, 0}, {-32768, 0}, {32767, 60}};
  for (const Case& c : cases) {
    EXPECT_EQ(ClampInterval(c.in), c.out) << c.in;
  }
  EXPECT_EQ(IntervalText(5), QStringLiteral("5秒"));
  EXPECT_EQ(IntervalText(0), QStringLiteral("0秒"));
}
