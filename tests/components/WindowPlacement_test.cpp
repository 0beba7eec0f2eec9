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
