// SPDX-License-Identifier: GPL-3.0-or-later
// The window placement's text in the settings file and the rule that keeps a
// window from coming back where no screen shows it.
#include <gtest/gtest.h>

#include "components/WindowPlacement.h"

TEST(WindowPlacementTest, TextRoundTripsAndBadTextIsRefused) {
  const WindowPlacement p{QPoint(-8, 20), QSize(800, 600), true};
  EXPECT_EQ(FormatPlacement(p), "-8 20 800 600 1");
  EXPECT_EQ(ParsePlacement(FormatPlacement(p)), p);
  EXPECT_EQ(ParsePlacement(" 10  20 30 40 0 "), (WindowPlacement{{10, 20}, {30, 40}, false}));
  for (const char* bad : {"", "1 2 3 4", "1 2 3 4 5 6", "a 2 3 4 0", "1 2 0 4 0", "1 2 3 -4 0",
                          "1 2 40000 4 0", "1 2 3 4 2", "1.5 2 3 4 0", "@Rect(1 2 3 4)"}) {
    EXPECT_FALSE(ParsePlacement(bad).has_value()) << bad;
  }
}

TEST(WindowPlacementTest, UsedOnlyWhereAScreenShowsEnoughOfIt) {
  const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
  struct Case {
    QPoint at;
    QSize size;
    bool fits;
  };
  const Case cases[] = {
      {{100, 100}, {481, 417}, true},      {{2500, 900}, {481, 417}, true},  // on the second screen
      {{-433, 0}, {481, 417}, true},        // 48 pixels still on screen
      {{-434, 0}, {481, 417}, false},       // 47
      {{1900, 0}, {60, 60}, false},         // split 20 + 40: neither screen shows 48
      {{3300, 0}, {481, 417}, false},       // right of both
      {{100, 1100}, {481, 417}, false},     // below the first, beside the second's bottom
      {{-5000, -5000}, {300, 300}, false},  // a screen that is gone
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlacementFits({c.at, c.size, false}, screens), c.fits)
        << c.at.x() << "," << c.at.y() << " " << c.size.width() << "x" << c.size.height();
  }
  EXPECT_FALSE(PlacementFits({{0, 0}, {100, 100}, false}, {}));
}

// A saved window larger than its screen, or over its edge, comes back inside
// the available area; each way, one that fits keeps its place.
TEST(WindowPlacementTest, FittedInsideTheAreaItLandsOn) {
  const QRect small(0, 0, 1024, 768);
  // Qt's geometry is in device-independent pixels: 1600x1200 at a scale of 2.
  const QRect scaled(0, 0, 1600 / 2, 1200 / 2);
  // A panel along the top of a second screen.
  const QRect panelled(1920, 30, 1280, 994);
  struct Case {
    QRect area;
    QRect saved;
    QMargins frame;
    QRect fitted;
  };
  const Case cases[] = {
      {small, {50, 60, 1500, 1100}, {}, {0, 0, 1024, 768}},
      {scaled, {30, 20, 1000, 760}, {}, {0, 0, 800, 600}},
      {small, {100, 100, 600, 400}, {}, {100, 100, 600, 400}},        // fits: kept
      {small, {300, 200, 600, 1000}, {}, {300, 0, 600, 768}},         // too high only
      {small, {800, 500, 600, 400}, {}, {424, 368, 600, 400}},        // over the corner
      {small, {-200, -10, 300, 200}, {}, {0, 0, 300, 200}},           // over the top left
      {panelled, {2000, 10, 1500, 1100}, {}, {1920, 30, 1280, 994}},  // an offset area
      {panelled, {2100, 10, 400, 300}, {}, {2100, 30, 400, 300}},
      // The frame (borders 4, title 24) stays on the screen too.
      {small, {50, 60, 1500, 1100}, {4, 24, 4, 4}, {4, 24, 1016, 740}},
      {small, {4, 24, 600, 400}, {4, 24, 4, 4}, {4, 24, 600, 400}},
      {small, {2, 10, 600, 400}, {4, 24, 4, 4}, {4, 24, 600, 400}},
  };
  for (const Case& c : cases) {
    const WindowPlacement fitted =
        FitPlacement({c.saved.topLeft(), c.saved.size(), false}, c.area, c.frame);
    EXPECT_EQ(QRect(fitted.position, fitted.size), c.fitted)
        << c.saved.x() << "," << c.saved.y() << " " << c.saved.width() << "x" << c.saved.height();
    EXPECT_FALSE(fitted.maximised);
  }
  EXPECT_TRUE(FitPlacement({{50, 60}, {1500, 1100}, true}, small).maximised);
}

TEST(WindowPlacementTest, LandsOnTheScreenShowingMostOfIt) {
  const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
  EXPECT_EQ(LandingArea({{100, 100}, {800, 600}, false}, screens), screens[0]);
  EXPECT_EQ(LandingArea({{1500, 100}, {800, 600}, false}, screens), screens[0]);  // 420 to 380
  EXPECT_EQ(LandingArea({{1700, 100}, {800, 600}, false}, screens), screens[1]);
  EXPECT_TRUE(LandingArea({{-5000, 0}, {100, 100}, false}, screens).isEmpty());
}
