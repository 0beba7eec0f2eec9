// SPDX-License-Identifier: GPL-3.0-or-later
// The layout: the rule as a table over bar visibilities and window sizes,
// and the real window following View items 4 to 6.
#include "app/WindowLayout.h"

#include <QHelpEvent>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "WindowFixture.h"
#include "components/BandBar.h"
#include "components/PictureBox.h"
#include "components/PlainToolTip.h"
#include "components/StatusBar.h"
#include "picture/ImageView.h"
#include "picture/PictureHolder.h"

TEST(WindowLayoutRule, PlacesRegionsBetweenTheVisibleBars) {
  struct Case {
    bool band, page, status;
    QSize inner;
    std::optional<QRect> pane, frame;
    QRect pageRect;
  } cases[] = {
      // All bars: pane and frame between the band bar and the page bar.
      {true,
       true,
       true,
       {481, 396},
       QRect(0, 26, 111, 320),
       QRect(111, 26, 370, 320),
       QRect(0, 346, 481, 25)},
      // No band bar: they start at the top edge.
      {false,
       true,
       true,
       {481, 396},
       QRect(0, 0, 111, 346),
       QRect(111, 0, 370, 346),
       QRect(0, 346, 481, 25)},
      // Page bar hidden: the frame ends right above the status bar.
      {true,
       false,
       true,
       {481, 396},
       QRect(0, 26, 111, 345),
       QRect(111, 26, 370, 345),
       QRect(0, 346, 481, 25)},
      // Status bar hidden: the page bar is lowest.
      {true,
       true,
       false,
       {481, 396},
       QRect(0, 26, 111, 345),
       QRect(111, 26, 370, 345),
       QRect(0, 371, 481, 25)},
      // No bars: the whole inner height.
      {false,
       false,
       false,
       {481, 396},
       QRect(0, 0, 111, 396),
       QRect(111, 0, 370, 396),
       QRect(0, 371, 481, 25)},
      // Narrower than the pane: the pane is placed, the frame is not.
      {true, true, true, {100, 396}, QRect(0, 26, 111, 320), std::nullopt, QRect(0, 346, 100, 25)},
      // Exactly the pane's width: a frame of width 0.
      {true,
       true,
       true,
       {111, 396},
       QRect(0, 26, 111, 320),
       QRect(111, 26, 0, 320),
       QRect(0, 346, 111, 25)},
      // Lower than the bars: neither is placed.
      {true, true, true, {481, 70}, std::nullopt, std::nullopt, QRect(0, 20, 481, 25)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.band << c.page << c.status << " " << c.inner.width() << "x"
                                    << c.inner.height());
    LayoutInput in{c.inner, c.band, 26, c.page, 25, c.status, 25, 111};
    const LayoutResult out = ComputeLayout(in);
    EXPECT_EQ(out.pane, c.pane);
    EXPECT_EQ(out.frame, c.frame);
    EXPECT_EQ(out.page, c.pageRect);
    EXPECT_EQ(out.status, QRect(0, c.inner.height() - 25, c.inner.width(), 25));
    EXPECT_EQ(out.band, QRect(0, 0, c.inner.width(), 26));
  }
}

using WindowLayoutTest = WindowFixture;

TEST_F(WindowLayoutTest, BarsToggleAndThePaneKeepsItsWidth) {
  StartWindow();
  const int band = Window().Band()->height();
  EXPECT_EQ(Window().Folders().Pane()->y(), band);
  EXPECT_EQ(Window().Display().Frame()->geometry().bottom() + 1, Window().Display().PageBar()->y());
  EXPECT_EQ(Window().Display().PageBar()->geometry().bottom() + 1, Window().Status()->y());

  Window().RunCommand(Command::ToolBar);  // band bar off
  EXPECT_FALSE(Window().Menus().Item(Command::ToolBar)->isChecked());
  EXPECT_TRUE(Window().Band()->isHidden());
  EXPECT_EQ(Window().Folders().Pane()->y(), 0);
  EXPECT_EQ(Window().Display().Frame()->y(), 0);

  Window().RunCommand(Command::PageBar);  // page bar off: the frame reaches the status bar
  EXPECT_EQ(Window().Display().Frame()->geometry().bottom() + 1, Window().Status()->y());
  Window().RunCommand(Command::PageBar);  // and back on: between the frame and the status bar
  EXPECT_EQ(Window().Display().Frame()->geometry().bottom() + 1, Window().Display().PageBar()->y());
  EXPECT_LT(Window().Display().PageBar()->y(), Window().Status()->y());

  Window().RunCommand(Command::StatusBar);
  Window().RunCommand(Command::PageBar);
  EXPECT_EQ(Window().Display().Frame()->height(), Window().Client()->height());
  EXPECT_TRUE(
      Window().Menus().Item(Command::Original)->isChecked());  // the view mode is left alone

  for (int width : {300, 900, 2000}) {
    Window().resize(width, Window().height());
    QApplication::processEvents();
    EXPECT_EQ(Window().Folders().Pane()->width(), 111) << width;
    EXPECT_EQ(Window().Display().Frame()->width(), Window().Client()->width() - 111) << width;
  }
}

TEST_F(WindowLayoutTest, TooSmallWindowKeepsTheLastGoodPlaces) {
  StartWindow();
  const QRect frame = Window().Display().Frame()->geometry();
  const QRect pane = Window().Folders().Pane()->geometry();
  Window().setMinimumSize(0, 0);
  Window().resize(60, 60);
  QApplication::processEvents();
  if (Window().Client()->height() < Window().Band()->height() + 50) {
    EXPECT_EQ(Window().Display().Frame()->geometry(), frame);
    EXPECT_EQ(Window().Folders().Pane()->geometry(), pane);
  }
  EXPECT_EQ(Window().Status()->geometry().bottom() + 1, Window().Client()->height());
}

TEST_F(WindowLayoutTest, FitModeRefitsOnResize) {
  MakeJpeg("p/a.jpg", 400, 300);
  StartWindow();
  ClickItem("p");
  Window().RunCommand(Command::Fit);
  const QSize inner = Window().Display().Frame()->InnerSize();
  const QSize first = Window().Display().Image()->size();
  EXPECT_TRUE(first.width() == inner.width() || first.height() == inner.height())
      << first.width() << "x" << first.height();
  Window().resize(Window().width() + 200, Window().height() + 150);
  QApplication::processEvents();
  EXPECT_NE(Window().Display().Image()->size(), first);
  const QSize refit = Window().Display().Image()->size();
  const QSize inner2 = Window().Display().Frame()->InnerSize();
  EXPECT_TRUE(refit.width() == inner2.width() || refit.height() == inner2.height());
  // Toggling a bar in fit mode keeps the mode and refits.
  Window().RunCommand(Command::PageBar);
  EXPECT_TRUE(Window().Menus().Item(Command::Fit)->isChecked());
  const QSize inner3 = Window().Display().Frame()->InnerSize();
  EXPECT_TRUE(Window().Display().Image()->width() == inner3.width() ||
              Window().Display().Image()->height() == inner3.height());
}

// A window too narrow for both bands puts the slider's band in a second row;
// the pane and the frame move down by the band bar's new height.
TEST_F(WindowLayoutTest, BandsWrapAndTheRegionsFollowTheBarsHeight) {
  StartWindow();
  const int oneRow = Window().Band()->height();
  Window().resize(330, Window().height());
  QApplication::processEvents();
  EXPECT_GT(Window().Band()->height(), oneRow);
  EXPECT_EQ(Window().Folders().Pane()->y(), Window().Band()->height());
  EXPECT_EQ(Window().Display().Frame()->y(), Window().Band()->height());
  Window().resize(700, Window().height());
  QApplication::processEvents();
  EXPECT_EQ(Window().Band()->height(), oneRow);
  EXPECT_EQ(Window().Folders().Pane()->y(), oneRow);
}

// At 300 pixels and less the path panel shows a long path cut in the middle
// (its drive and last folder kept, the whole path in the tool tip), and the
// toolbar keeps its last buttons behind its overflow button.
TEST_F(WindowLayoutTest, NarrowWindowElidesThePathAndOverflowsTheToolbar) {
  const QString deep = QStringLiteral("写真フォルダー/2024年 夏の旅行/北海道 その一/first day");
  MakeJpeg(deep + "/a.jpg");
  StartWindow();
  Window().setMinimumSize(0, 0);
  Window().ListFolder(Key(deep.section('/', 0, 2)), QString());
  const QString key = Key(deep);
  StatusPanel* path = Window().Folders().PathPanel();
  ClickItem(QStringLiteral("first day"));
  ASSERT_EQ(path->text(), key);

  QToolBar* toolbar = Window().Menus().ToolBar();
  auto* overflow = toolbar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
  for (int width : {481, 300, 240}) {
    SCOPED_TRACE(width);
    Window().resize(width, Window().height());
    QApplication::processEvents();
    const QString shown = path->ShownText();
    const int room = path->contentsRect().width() - 2 * path->margin();
    EXPECT_LE(path->fontMetrics().horizontalAdvance(shown), room);
    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), path->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(path, &tip);
    if (width == 481) {
      EXPECT_EQ(shown, key);
      EXPECT_TRUE(path->toolTip().isEmpty());
      EXPECT_TRUE(!overflow || !overflow->isVisible());
      continue;
    }
    EXPECT_NE(shown, key);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("C:\\"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("day"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_EQ(path->toolTip(), PlainToolTip(key));

    // The toolbar ends inside the window, and its overflow button leads to
    // the buttons that do not fit.
    EXPECT_LE(toolbar->mapTo(&Window(), QPoint(toolbar->width(), 0)).x(), Window().width());
    ASSERT_TRUE(overflow && overflow->isVisible());
    QAction* last = toolbar->actions().last();
    EXPECT_FALSE(toolbar->widgetForAction(last)->isVisible());
    ASSERT_NE(overflow->menu(), nullptr);
    EXPECT_TRUE(overflow->menu()->actions().contains(last));
  }
}
