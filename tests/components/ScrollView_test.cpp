// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/ScrollView.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFrame>
#include <QWheelEvent>

// A 200 x 150 frame with a 3-pixel border and its view, shown offscreen.
class ScrollViewTest : public ::testing::Test {
 protected:
  // The contents rectangle is read after the border and size are set: 200 x 150 less 3 pixels on
  // each side leaves 194 x 144, starting at (3, 3).
  void SetUp() override {
    frame_.setFrameStyle(QFrame::Box | QFrame::Plain);
    frame_.setLineWidth(3);
    frame_.resize(200, 150);
    // Made before the frame is shown, so that it is shown with it; a child added to a visible
    // parent stays hidden until shown itself.
    view_ = new QWidget(&frame_);
    frame_.show();
    scroll_.SetFrame(&frame_);
    scroll_.SetView(view_);
    inner_ = frame_.contentsRect();
    // Size hints serve as the bar thickness, since they do not depend on a bar having been shown
    // or laid out.
    barH_ = scroll_.HorizontalBar()->sizeHint().height();
    barW_ = scroll_.VerticalBar()->sizeHint().width();
  }
  // What the caller does before UpdateView.
  void ShowView(int w, int h) {
    // The origin lies on the border, not at the contents corner (3, 3), so a later position check
    // proves that UpdateView moved the view.
    view_->move(0, 0);
    view_->resize(w, h);
    scroll_.UpdateView();
  }
  // The event is delivered before this returns, so a test can check the bars at once. Angles are
  // in eighths of a degree, 120 to a usual wheel notch, and the modifiers travel in the event,
  // whatever the real keyboard does.
  void Wheel(QWidget* target, QPoint angle, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWheelEvent e(QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), QPoint(), angle,
                  Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
  }
  QScrollBar* H() { return scroll_.HorizontalBar(); }
  QScrollBar* V() { return scroll_.VerticalBar(); }

  // Declared before scroll_, so it is destroyed after it: the scroll view goes while the frame and
  // the view, which the frame owns, still exist.
  QFrame frame_;
  QWidget* view_ = nullptr;
  ScrollView scroll_;
  QRect inner_;
  int barH_ = 0;
  int barW_ = 0;
};

// A bar takes room from the other direction, so one bar can make the second necessary. The sizes
// just below the contents size cover this: 400 wide needs the horizontal bar, and a height that
// fitted before no longer fits beside it.
TEST_F(ScrollViewTest, BarsAppearOnlyWhereTheViewDoesNotFit) {
  const struct {
    int w, h;
    bool h_bar, v_bar;
  } cases[] = {
      {100, 100, false, false},
      {inner_.width(), inner_.height(), false, false},  // exactly fits
      {400, 100, true, false},
      {100, 400, false, true},
      // Wide, and just low enough to fit until the horizontal bar takes its room.
      {400, inner_.height() - barH_ / 2, true, true},
      {inner_.width() - barW_ / 2, 400, true, true},
      {1000, 800, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    ShowView(c.w, c.h);
    EXPECT_EQ(H()->isVisible(), c.h_bar);
    EXPECT_EQ(V()->isVisible(), c.v_bar);
    // The vertical bar narrows the visible width and the horizontal one lowers the visible height.
    // A view 1000 wide with both bars therefore has 1000 - (194 - barW_) pixels to scroll.
    const int visibleW = inner_.width() - (c.v_bar ? barW_ : 0);
    const int visibleH = inner_.height() - (c.h_bar ? barH_ : 0);
    EXPECT_EQ(H()->maximum(), c.h_bar ? c.w - visibleW : 0);
    EXPECT_EQ(V()->maximum(), c.v_bar ? c.h - visibleH : 0);
    EXPECT_EQ(view_->pos(), inner_.topLeft());
    // What the view may paint lies beside the bars, inside the border; the
    // bars' corner is drawn where both bars meet.
    const QRegion paints = view_->mask().isEmpty() ? QRegion(view_->rect()) : view_->mask();
    // The mask is in the view's own coordinates and is shifted into the frame's before comparing.
    // An empty mask means that none is set, so the whole view counts.
    EXPECT_EQ(paints.translated(view_->pos()).boundingRect(),
              QRect(inner_.topLeft(), QSize(std::min(c.w, visibleW), std::min(c.h, visibleH))));
    // Looked up by object name, so renaming the corner widget breaks this test.
    auto* corner = frame_.findChild<QWidget*>(QStringLiteral("cornerScroll"));
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->isVisible(), c.h_bar && c.v_bar);
    if (c.h_bar && c.v_bar) {
      EXPECT_EQ(corner->geometry(),
                QRect(inner_.left() + visibleW, inner_.top() + visibleH, barW_, barH_));
    }
    if (c.h_bar) {
      EXPECT_TRUE(inner_.contains(H()->geometry()));
      EXPECT_EQ(H()->geometry().bottom(), inner_.bottom());
    }
    if (c.v_bar) {
      EXPECT_TRUE(inner_.contains(V()->geometry()));
      EXPECT_EQ(V()->geometry().right(), inner_.right());
    }
  }
}

TEST_F(ScrollViewTest, BarsMoveTheViewAndUpdateViewResets) {
  ShowView(1000, 800);
  H()->setValue(50);
  V()->setValue(70);
  EXPECT_EQ(view_->pos(), inner_.topLeft() - QPoint(50, 70));
  H()->setValue(100000);  // clamps to the end
  EXPECT_EQ(view_->x(), inner_.left() - H()->maximum());
  // At the end of the range the view's right edge meets the left edge of the vertical bar, so no
  // part of it stays out of reach.
  EXPECT_EQ(view_->x() + view_->width(), inner_.left() + inner_.width() - barW_);

  // Both bars are away from zero here, so this shows that a new UpdateView does not carry over the
  // old scroll position.
  ShowView(900, 700);
  EXPECT_EQ(H()->value(), 0);
  EXPECT_EQ(V()->value(), 0);
  EXPECT_EQ(view_->pos(), inner_.topLeft());
}

// UpdateView is not called after the resizes: the scroll view has to notice the frame's new size
// itself.
TEST_F(ScrollViewTest, FollowsTheFramesSize) {
  ShowView(300, 250);
  H()->setValue(H()->maximum());
  ASSERT_TRUE(H()->isVisible());
  // The contents are now 394 x 294, enough for 300 x 250. The view was scrolled to the end and
  // must return to the corner, or it would stay shifted with no bar to bring it back.
  frame_.resize(400, 300);  // now the view fits
  EXPECT_FALSE(H()->isVisible());
  EXPECT_FALSE(V()->isVisible());
  EXPECT_EQ(view_->pos(), frame_.contentsRect().topLeft());
  // The contents shrink to 244 x 194, too small both ways, so the width left for the view also
  // loses the vertical bar.
  frame_.resize(250, 200);
  EXPECT_TRUE(H()->isVisible());
  EXPECT_EQ(H()->maximum(), 300 - (frame_.contentsRect().width() - barW_));
}

TEST_F(ScrollViewTest, WheelScrollsVerticallyShiftOrTiltSideways) {
  ShowView(1000, 800);
  // Both directions are measured with this one step, so the two bars need the same single step.
  const int notch = QApplication::wheelScrollLines() * H()->singleStep();
  Wheel(view_, QPoint(0, -120));
  EXPECT_EQ(V()->value(), notch);
  EXPECT_EQ(H()->value(), 0);
  Wheel(&frame_, QPoint(0, -120), Qt::ShiftModifier);
  EXPECT_EQ(H()->value(), notch);
  // A tilt of 240 is two notches, added to the one already scrolled with Shift.
  Wheel(view_, QPoint(-240, 0));
  EXPECT_EQ(H()->value(), 3 * notch);
  Wheel(view_, QPoint(0, 120 * 100));  // far past the start
  EXPECT_EQ(V()->value(), 0);
}

TEST_F(ScrollViewTest, WheelWithoutBarsMovesNothing) {
  ShowView(50, 50);
  Wheel(view_, QPoint(0, -120));
  EXPECT_EQ(view_->pos(), inner_.topLeft());
  ShowView(400, 50);  // only sideways to go: the plain wheel goes sideways
  Wheel(view_, QPoint(0, -120));
  EXPECT_GT(H()->value(), 0);
}

// A plain QWidget has no border, so the view starts at (0, 0). QRect::bottom() is top + height -
// 1, hence 99 for a height of 100.
TEST(ScrollView, PlainWidgetFrameUsesItsWholeArea) {
  QWidget frame;
  frame.resize(100, 100);
  QWidget* view = new QWidget(&frame);
  frame.show();
  {
    ScrollView scroll;
    scroll.SetFrame(&frame);
    scroll.SetView(view);
    view->resize(300, 50);
    scroll.UpdateView();
    EXPECT_EQ(view->pos(), QPoint(0, 0));
    EXPECT_EQ(scroll.HorizontalBar()->geometry().bottom(), 99);
    // Both bars exist as children of the frame, although the 300 x 50 view needs just the
    // horizontal one.
    EXPECT_EQ(frame.findChildren<QScrollBar*>().size(), 2);
  }
  EXPECT_TRUE(frame.findChildren<QScrollBar*>().isEmpty());  // the bars go with the scroll view
}
