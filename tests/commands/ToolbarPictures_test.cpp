// SPDX-License-Identifier: GPL-3.0-or-later
// When the desktop switches between light and dark, the toolbar's pictures
// are drawn again in the new palette's colours.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QToolBar>
#include <QWidget>

#include "commands/CommandMenus.h"
#include "components/Contrast.h"
#include "components/Icons.h"

// Counts the pixels of one button's picture that have the dark palette's ink, before and after
// that palette is set on the toolbar; none at first and more than ten afterwards means the picture
// was redrawn.
TEST(ToolbarPicturesTest, RedrawnWhenThePaletteChanges) {
  QWidget parent;
  CommandMenus menus(&parent);
  QAction* forward = menus.Button(Command::Forward);
  ASSERT_NE(forward, nullptr);
  // Asks the action for its icon on each call, so a replaced icon is seen; only opaque pixels of
  // exactly this colour count, not blended edges.
  auto inkPixels = [&](const QColor& ink) {
    const QImage image = forward->icon().pixmap(16, 16).toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y).rgb() == ink.rgb() && image.pixelColor(x, y).alpha() == 255) {
          ++count;
        }
      }
    }
    return count;
  };
  QPalette dark = menus.ToolBar()->palette();
  dark.setColor(QPalette::Window, QColor(45, 45, 45));
  dark.setColor(QPalette::Button, QColor(53, 53, 53));
  const QColor darkInk = ToolbarInkFor(dark).ink;
  ASSERT_GE(ContrastRatio(darkInk, QColor(45, 45, 45)), kToolbarInkContrast);
  // Without this zero, the count after the switch could come from the old picture.
  EXPECT_EQ(inkPixels(darkInk), 0);
  menus.ToolBar()->setPalette(dark);
  EXPECT_GT(inkPixels(darkInk), 10);
}
