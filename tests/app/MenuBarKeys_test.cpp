// SPDX-License-Identifier: GPL-3.0-or-later
// A lone tap of Alt gives the menu bar the keyboard; its first menu is then
// drawn highlighted, so the user sees where the keys go.
#include <QMenuBar>
#include <QTest>

#include "app/WindowFixture.h"

namespace {

// Pixels of the highlight colour inside the rectangle of a menu bar item.
int HighlightPixels(QMenuBar* bar, QAction* item) {
  const QImage image = bar->grab().toImage();
  const QRect rect = bar->actionGeometry(item).intersected(image.rect());
  const QRgb highlight = bar->palette().color(QPalette::Highlight).rgb();
  int count = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      if ((image.pixel(x, y) & 0xffffff) == (highlight & 0xffffff)) ++count;
    }
  }
  return count;
}

}  // namespace

class MenuBarKeysTest : public WindowFixture {};

TEST_F(MenuBarKeysTest, AltTapHighlightsTheFirstMenu) {
  MakeJpeg("a.jpg");
  StartWindow();
  Window().show();
  Window().activateWindow();
  QApplication::processEvents();
  QMenuBar* bar = Window().menuBar();
  QAction* first = bar->actions().first();
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(HighlightPixels(bar, first), 0);

  QTest::keyPress(focus, Qt::Key_Alt, Qt::AltModifier);
  QTest::keyRelease(focus, Qt::Key_Alt, Qt::NoModifier);
  QApplication::processEvents();
  ASSERT_TRUE(bar->hasFocus());
  EXPECT_EQ(bar->activeAction(), first);
  const int area = bar->actionGeometry(first).width() * bar->actionGeometry(first).height();
  EXPECT_GT(HighlightPixels(bar, first), area / 4);

  // Esc gives the keyboard back, and the highlight goes with it.
  QTest::keyClick(bar, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(bar->hasFocus());
  EXPECT_EQ(HighlightPixels(bar, first), 0);
}
