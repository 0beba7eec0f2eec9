// SPDX-License-Identifier: GPL-3.0-or-later
// Hiding the pointer over an area after a rest, and showing it on the next
// move, only while the hider is active.
#include "components/PointerHider.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace {

constexpr int kRestMs = 20;

void MoveOver(QWidget* widget) {
  const QPointF at(2, 2);
  QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

bool Blank(const QWidget* widget) { return widget->cursor().shape() == Qt::BlankCursor; }

TEST(PointerHiderTest, HidesAfterARestAndShowsOnMovesOnlyWhileActive) {
  QWidget area;
  auto* inside = new QWidget(&area);
  area.resize(100, 100);
  area.show();
  PointerHider hider(&area, kRestMs);

  // Inactive: a rest hides nothing.
  MoveOver(inside);
  QTest::qWait(3 * kRestMs);
  EXPECT_FALSE(hider.PointerHidden());
  EXPECT_FALSE(inside->hasMouseTracking());

  hider.SetActive(true);
  EXPECT_TRUE(inside->hasMouseTracking());
  ASSERT_TRUE(QTest::qWaitFor([&] { return hider.PointerHidden(); }));
  EXPECT_TRUE(Blank(&area));
  EXPECT_TRUE(Blank(inside));

  // A move over any part of the area brings it back, and the rest starts again.
  MoveOver(inside);
  EXPECT_FALSE(hider.PointerHidden());
  EXPECT_FALSE(Blank(inside));
  ASSERT_TRUE(QTest::qWaitFor([&] { return hider.PointerHidden(); }));

  // A widget added meanwhile counts as the area too.
  auto* later = new QWidget(&area);
  MoveOver(later);
  EXPECT_FALSE(hider.PointerHidden());

  // Inactive again: shown, and it stays so; the tracking it turned on goes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return hider.PointerHidden(); }));
  hider.SetActive(false);
  EXPECT_FALSE(hider.PointerHidden());
  EXPECT_FALSE(Blank(&area));
  QTest::qWait(3 * kRestMs);
  EXPECT_FALSE(hider.PointerHidden());
  EXPECT_FALSE(inside->hasMouseTracking());
  EXPECT_FALSE(later->hasMouseTracking());
}

TEST(PointerHiderTest, LeavesTrackingItDidNotTurnOn) {
  QWidget area;
  auto* tracked = new QWidget(&area);
  tracked->setMouseTracking(true);
  PointerHider hider(&area, kRestMs);
  hider.SetActive(true);
  hider.SetActive(false);
  EXPECT_TRUE(tracked->hasMouseTracking());
  EXPECT_FALSE(area.hasMouseTracking());
}

}  // namespace
