// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/DisplayRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

TEST(DisplayRulesTest, ChooseScaleByViewMode) {
  struct Case {
    const char* name;
    ViewMode view;
    QSizeF outer;
    QSizeF inner;
    QSizeF picture;
    bool hasPicture;
    int slider;
    double expected;
    const char* text;
  };
  const QSizeF none(0, 0);
  const Case cases[] = {
      {"fit enlarges, width ratio wins",
       ViewMode::Fit,
       {1000, 1000},
       {1000, 1000},
       {100, 50},
       true,
       100,
       10.0,
       "1000%"},
      {"fit landscape tries height first and keeps it",
       ViewMode::Fit,
       {3030, 2030},
       {3000, 2000},
       {100, 100},
       true,
       100,
       20.0,
       "2000%"},
      {"fit portrait tries width first and keeps it",
       ViewMode::Fit,
       {2030, 3030},
       {2000, 3000},
       {100, 100},
       true,
       100,
       20.0,
       "2000%"},
      {"fit portrait falls back to the height ratio",
       ViewMode::Fit,
       {1010, 1020},
       {1000, 1010},
       {100, 400},
       true,
       100,
       1010.0 / 400.0,
       "252%"},
      {"fit shrinks",
       ViewMode::Fit,
       {800, 600},
       {790, 590},
       {4000, 3000},
       true,
       100,
       590.0 / 3000.0,
       "19%"},
      {"fit with equal ratios",
       ViewMode::Fit,
       {1000, 500},
       {1000, 500},
       {100, 50},
       true,
       100,
       10.0,
       "1000%"},
      {"fit without picture", ViewMode::Fit, {1000, 1000}, {990, 990}, none, false, 100, 0.0, "0%"},
      {"fit with an empty picture",
       ViewMode::Fit,
       {1000, 1000},
       {990, 990},
       {0, 50},
       true,
       100,
       0.0,
       "0%"},
      {"fit into no drawing area",
       ViewMode::Fit,
       {2, 2},
       {-2, -2},
       {100, 50},
       true,
       100,
       0.0,
       "0%"},
      {"original", ViewMode::Original, {100, 100}, {90, 90}, {5000, 5000}, true, 100, 1.0, "100%"},
      {"original without picture",
       ViewMode::Original,
       {100, 100},
       {90, 90},
       none,
       false,
       100,
       1.0,
       "100%"},
      {"slider at 10", ViewMode::Scale, {100, 100}, {90, 90}, {50, 50}, true, 10, 0.1, "10%"},
      {"slider at 29 reads 28",
       ViewMode::Scale,
       {100, 100},
       {90, 90},
       {50, 50},
       true,
       29,
       0.29,
       "28%"},
      {"slider at 500", ViewMode::Scale, {100, 100}, {90, 90}, {50, 50}, true, 500, 5.0, "500%"},
  };
  for (const Case& c : cases) {
    const double scale = ChooseScale(c.view, c.outer, c.inner, c.picture, c.hasPicture, c.slider);
    EXPECT_EQ(scale, c.expected) << c.name;
    EXPECT_EQ(ScaleText(scale), QString::fromLatin1(c.text)) << c.name;
  }
}

// Inner 4093 x 4097 with a picture of 5116 x 5121: the two ratios differ in the ninth digit.
// In a portrait area the width ratio is tried first; the picture's height at that scale is
// 4097.000195 in double precision, which narrows to 4097 and so does not exceed the area, and
// the (slightly larger) width ratio is kept. In a landscape area the height ratio comes first
// and is kept. The area's shape decides the result.
TEST(DisplayRulesTest, FitOrderAndSingleNarrowingDecideNearEqualRatios) {
  const QSizeF inner(4093, 4097);
  const QSizeF picture(5116, 5121);
  const double widthRatio = 4093.0 / 5116.0;
  const double heightRatio = 4097.0 / 5121.0;
  ASSERT_GT(widthRatio, heightRatio);
  ASSERT_GT(5121.0 * widthRatio, 4097.0);  // it would stick out without the narrowing

  EXPECT_EQ(ChooseScale(ViewMode::Fit, {4095, 4099}, inner, picture, true, 100), widthRatio);
  EXPECT_EQ(ChooseScale(ViewMode::Fit, {4099, 4099}, inner, picture, true, 100), heightRatio);
  EXPECT_EQ(ChooseScale(ViewMode::Fit, {4103, 4099}, inner, picture, true, 100), heightRatio);
  // Either way the picture, sized as the image element keeps it, fits the area.
  EXPECT_EQ(ScaledSize(picture.toSize(), widthRatio), QSize(4093, 4097));
  EXPECT_EQ(ScaledSize(picture.toSize(), heightRatio), QSize(4093, 4097));
}

TEST(DisplayRulesTest, ScaleTextRoundsThePercentDown) {
  struct Case {
    double scale;
    const char* text;
  };
  const Case cases[] = {
      {1.0, "100%"},   {0.4567, "45%"}, {0.0, "0%"},
      {-0.0, "0%"},    {0.29, "28%"},   {0.999999, "99%"},
      {10.0, "1000%"}, {0.001, "0%"},   {1e10, "1000000000000%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScaleText(c.scale), QString::fromLatin1(c.text)) << c.scale;
  }
}

TEST(DisplayRulesTest, ZoomStepsMoveByTheSlidersLargeStepWithinItsRange) {
  // The number the status bar shows is where a zoom starts.
  EXPECT_EQ(ShownPercent(0.4567), 45);
  EXPECT_EQ(ShownPercent(0.29), 28);
  EXPECT_EQ(ShownPercent(0.0), 0);
  EXPECT_EQ(ShownPercent(std::numeric_limits<double>::infinity()), 0);
  EXPECT_EQ(ShownPercent(1e12), std::numeric_limits<int>::max());

  struct Case {
    int from;
    int steps;
    std::optional<int> to;
  };
  const Case cases[] = {
      {100, 1, 110}, {100, -1, 90}, {45, 1, 55},     {45, -3, 15},    {10, -1, {}},
      {15, -1, 10},  {500, 1, {}},  {495, 1, 500},   {0, 1, 10},      {5, -1, {}},
      {5, 1, 15},    {1140, 1, {}}, {1140, -1, 500}, {100, 100, 500}, {100, -2000000000, 10},
      {100, 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZoomedPercent(c.from, c.steps), c.to) << c.from << " by " << c.steps;
  }
}

TEST(DisplayRulesTest, ScaledSizeNarrowsToSingleThenRoundsHalfEven) {
  struct Case {
    QSize picture;
    double scale;
    QSize expected;
  };
  const Case cases[] = {
      {{100, 50}, 10.0, {1000, 500}},
      {{1000, 333}, 0.29, {290, 97}},  // 289.99999999999997 and 96.57
      {{3, 5}, 0.5, {2, 2}},           // 1.5 -> 2, 2.5 -> 2
      {{0, 0}, 5.0, {0, 0}},
      {{0, 0}, 1.0, {0, 0}},
      {{100, 100}, 0.0, {0, 0}},
      {{100, 100}, -1.0, {0, 0}},
      {{16777217, 3}, 1.0, {16777216, 3}},  // no float holds 2^24 + 1
      {{8660, 5773}, 5.0, {43300, 28865}},  // 500 % of a 50 MP picture
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScaledSize(c.picture, c.scale), c.expected)
        << c.picture.width() << "x" << c.picture.height() << " * " << c.scale;
  }
}

TEST(DisplayRulesTest, PageTextAndCentring) {
  EXPECT_EQ(PageText(2, 10), QStringLiteral("3/10ページ"));
  EXPECT_EQ(PageText(0, 1), QStringLiteral("1/1ページ"));
  EXPECT_EQ(PageText(32766, 32767), QStringLiteral("32767/32767ページ"));

  EXPECT_EQ(CentredTextPos({100, 25}, {41, 12}), QPoint(29, 6));
  EXPECT_EQ(CentredTextPos({100, 25}, {100, 25}), QPoint(0, 0));
  // A text larger than the area starts before its edges and is cut off on both sides.
  EXPECT_EQ(CentredTextPos({10, 10}, {41, 13}), QPoint(-15, -1));
}

TEST(DisplayRulesTest, PageFillCoversTheLeftPartUpToTheCurrentPicture) {
  struct Case {
    int bar;
    int index;
    int count;
    int expected;
  };
  const Case cases[] = {
      {1000, 2, 10, 300},
      {999, 9, 10, 999},  // the last picture fills the whole bar
      {481, 0, 1, 481},
      {1000, 0, 3, 333},
      {1000, 1, 3, 667},
      {5, 0, 2, 2},       // 2.5 -> 2
      {7, 0, 2, 4},       // 3.5 -> 4
      {1000, -1, 10, 0},  // no current picture
      {1000, 12, 10, 1000},
      {1000, 0, 0, 0},
      {0, 2, 10, 0},
      {-5, 2, 10, 0},
      {2000000000, 0, 2, 1000000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PageFillWidth(c.bar, c.index, c.count), c.expected)
        << c.bar << " " << c.index << "/" << c.count;
  }
}
