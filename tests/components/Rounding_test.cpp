// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/Rounding.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

// Ties go to the even integer, values beyond the range of int stop at its ends, and NaN gives 0
// because it has no nearest integer.
TEST(RoundingTest, RoundHalfEvenSendsHalvesToTheEvenNeighbour) {
  struct Case {
    double value;
    int expected;
  };
  const Case cases[] = {
      {0.5, 0},   {1.5, 2},     {2.5, 2},     {3.5, 4},   {-0.5, 0},        {-1.5, -2},
      {-2.5, -2}, {0.49999, 0}, {0.50001, 1}, {2.6, 3},   {-2.6, -3},       {-2.4, -2},
      {0.0, 0},   {-0.0, 0},    {7.0, 7},     {-7.0, -7}, {1e300, INT_MAX}, {-1e300, INT_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundHalfEven(c.value), c.expected) << "value " << c.value;
  }
  EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::infinity()), INT_MAX);
}

// The remainder is dropped toward zero on both sides: -301 gives -150, where rounding down would
// give -151.
TEST(RoundingTest, CentringHalvesTheDifferenceTowardZero) {
  EXPECT_EQ(HalveTowardZero(301), 150);
  EXPECT_EQ(HalveTowardZero(-301), -150);
  EXPECT_EQ(HalveTowardZero(-1), 0);

  struct Case {
    int outer;
    int inner;
    int expected;
  };
  // In the last two rows the difference is 2^32 - 1 in size and does not fit an int, so it has to
  // be taken in a wider type. Half of it toward zero is INT_MAX, or INT_MIN + 1 when negative.
  const Case cases[] = {
      {707, 406, 150},   // odd difference of 301
      {105, 406, -150},  // inner larger: -301
      {406, 406, 0},
      {100, 41, 29},
      {10, 41, -15},
      {INT_MAX, INT_MIN, INT_MAX},
      {INT_MIN, INT_MAX, INT_MIN + 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CentreOffset(c.outer, c.inner), c.expected) << c.outer << " - " << c.inner;
  }
  // Fractional lengths are rounded half to even before halving.
  EXPECT_EQ(CentreOffset(10.5, 0.0), 5);  // 10.5 -> 10 -> 5
  EXPECT_EQ(CentreOffset(11.5, 0.0), 6);  // 11.5 -> 12 -> 6
  EXPECT_EQ(CentreOffset(0.0, 3.5), -2);  // -3.5 -> -4 -> -2
}

// The form with three arguments adds the centring offset to the owner's position: 0 and (0 - 406)
// / 2 give -203.
TEST(RoundingTest, CentredPositionStartsFromTheOwnerEdge) {
  struct Case {
    int ownerPos;
    int ownerSize;
    int dialogSize;
    int expected;
  };
  // In the last row the sum would be INT_MAX + 500, which must stop at INT_MAX.
  const Case cases[] = {
      {100, 707, 406, 250},  // 100 + 150
      {100, 105, 406, -50},  // dialog wider than owner: left of the owner's edge by 150
      {-30, 406, 406, -30},        {0, 0, 406, -203},
      {INT_MAX, 1000, 0, INT_MAX},  // saturates instead of overflowing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CentreOffset(c.ownerPos, c.ownerSize, c.dialogSize), c.expected)
        << c.ownerPos << ", " << c.ownerSize << ", " << c.dialogSize;
  }
}

TEST(RoundingTest, ToSingleRoundsToNearestFloatAndSaturatesToInfinity) {
  EXPECT_EQ(ToSingle(0.1), 0.1f);
  EXPECT_EQ(ToSingle(16777217.0), 16777216.0f);  // 2^24 + 1 has no float: the tie goes even
  // Floats are 2 apart here, so this value is a tie between 16777218 and 16777220; the latter has
  // the even significand.
  EXPECT_EQ(ToSingle(16777219.0), 16777220.0f);
  // The excess is less than half the spacing of floats at FLT_MAX, so it rounds back down and does
  // not become infinity.
  EXPECT_EQ(ToSingle(static_cast<double>(FLT_MAX) * (1 + 1e-9)), FLT_MAX);
  EXPECT_EQ(ToSingle(1e39), std::numeric_limits<float>::infinity());
  EXPECT_EQ(ToSingle(-1e39), -std::numeric_limits<float>::infinity());
  // NaN is unequal even to itself, so an equality check could not pass here.
  EXPECT_TRUE(std::isnan(ToSingle(std::numeric_limits<double>::quiet_NaN())));
}
