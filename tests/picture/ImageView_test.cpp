// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/ImageView.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QSignalSpy>
#include <QTest>

namespace {

constexpr QRgb kUntouched = 0xFF123456;

// A picture of cols x rows cells, each one pixel of its own colour.
QImage Cells(int cols, int rows) {
  QImage img(cols, rows, QImage::Format_RGB32);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) img.setPixel(x, y, qRgb(40 * x + 20, 60 * y + 10, 200 - 30 * x));
  return img;
}

QImage Render(QWidget& widget, const QRegion& region) {
  QImage target(widget.size(), QImage::Format_RGB32);
  target.fill(kUntouched);
  widget.render(&target, region.boundingRect().topLeft(), region,
                QWidget::RenderFlags(QWidget::DrawChildren));
  return target;
}

TEST(ImageView, PaintsOnlyTheExposedPartStretched) {
  ImageView view;
  view.resize(400, 200);  // 4x2 cells enlarged 100 times
  view.SetPicture(Cells(4, 2));
  const QRect exposed(250, 120, 100, 50);
  QImage target(view.size(), QImage::Format_RGB32);
  target.fill(kUntouched);
  view.render(&target, exposed.topLeft(), QRegion(exposed));
  for (int y = 0; y < 200; y += 7) {
    for (int x = 0; x < 400; x += 7) {
      const QPoint p(x, y);
      if (exposed.contains(p)) {
        EXPECT_EQ(target.pixel(p), view.Picture().pixel(x / 100, y / 100)) << x << "," << y;
      } else {
        EXPECT_EQ(target.pixel(p), kUntouched) << x << "," << y;
      }
    }
  }
}

TEST(ImageView, OriginalSizeIsCopiedExactly) {
  QImage img(300, 200, QImage::Format_RGB32);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) img.setPixel(x, y, qRgb(x & 0xFF, y, (x ^ y) & 0xFF));
  ImageView view;
  view.resize(300, 200);
  view.SetPicture(img);
  const QRect part(37, 11, 90, 120);
  const QImage target = Render(view, QRegion(part));
  EXPECT_EQ(target.copy(part), img.copy(part));
}

TEST(ImageView, ShrinksSmoothly) {
  QImage img(400, 200, QImage::Format_RGB32);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 400; ++x) img.setPixel(x, y, ((x + y) % 2) ? 0xFFFFFFFF : 0xFF000000);
  ImageView view;
  view.resize(200, 100);
  view.SetPicture(img);
  const QImage target = Render(view, QRegion(view.rect()));
  // A one-pixel checkerboard halved blends to grey; unfiltered it would stay
  // black or white.
  for (QPoint p : {QPoint(10, 10), QPoint(101, 57), QPoint(190, 90)}) {
    EXPECT_GT(qGray(target.pixel(p)), 40) << p.x() << "," << p.y();
    EXPECT_LT(qGray(target.pixel(p)), 215) << p.x() << "," << p.y();
  }
}

// A picture shrunk far below its size, as a very large picture fitted into a
// small frame is: a one-pixel checkerboard must come out as flat grey, on a
// plain screen and on high-density ones. Sampling only the nearest picture
// pixels would show black and white beats (moire) instead.
TEST(ImageView, FarShrinkAveragesAway) {
  QImage board(1000, 750, QImage::Format_RGB32);
  for (int y = 0; y < board.height(); ++y)
    for (int x = 0; x < board.width(); ++x)
      board.setPixel(x, y, ((x + y) % 2) ? 0xFFFFFFFF : 0xFF000000);
  const struct {
    QSize shown;
    double ratio;
  } cases[] = {{{60, 45}, 1.0}, {{153, 115}, 1.0}, {{60, 45}, 2.0}, {{101, 76}, 1.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shown.width() << " at " << c.ratio);
    ImageView view;
    view.resize(c.shown);
    view.SetPicture(board);
    QImage target(c.shown * c.ratio, QImage::Format_RGB32);
    target.setDevicePixelRatio(c.ratio);
    target.fill(kUntouched);
    // Painted in two pieces, as scrolling and partial exposure do.
    const QRect top(0, 0, c.shown.width(), c.shown.height() / 2);
    view.render(&target, top.topLeft(), QRegion(top));
    const QRect rest(0, top.height(), c.shown.width(), c.shown.height() - top.height());
    view.render(&target, rest.topLeft(), QRegion(rest));
    int lo = 255, hi = 0;
    for (int y = 0; y < target.height(); ++y) {
      for (int x = 0; x < target.width(); ++x) {
        const int g = qGray(target.pixel(x, y));
        lo = std::min(lo, g);
        hi = std::max(hi, g);
      }
    }
    EXPECT_GE(lo, 110);
    EXPECT_LE(hi, 145);
    // The copy it paints from is the shown size in device pixels, no larger.
    EXPECT_EQ(view.ShrunkCopySize(), target.size());
  }
}

// Shrinking by 2x or less and every enlargement paint from the picture itself:
// no copy is made, so showing a large picture at 500 % costs nothing extra.
TEST(ImageView, NoCopyUnlessShrunkFar) {
  ImageView view;
  view.SetPicture(Cells(400, 300));
  for (QSize shown : {QSize(200, 150), QSize(400, 300), QSize(2000, 1500)}) {
    view.resize(shown);
    Render(view, QRegion(0, 0, 100, 100));
    EXPECT_TRUE(view.ShrunkCopySize().isEmpty()) << shown.width();
  }
  view.resize(100, 75);
  Render(view, QRegion(view.rect()));
  EXPECT_EQ(view.ShrunkCopySize(), QSize(100, 75));
  view.SetPicture(Cells(4, 3));
  EXPECT_TRUE(view.ShrunkCopySize().isEmpty()) << "a new picture drops the copy";
}

// Painting in pieces must give the same pixels as painting all at once, or the
// scroll view would show seams where exposed strips meet.
TEST(ImageView, PiecewisePaintMatchesWholePaint) {
  for (QSize widgetSize : {QSize(150, 70), QSize(61, 33)}) {
    ImageView view;
    view.resize(widgetSize);
    view.SetPicture(Cells(5, 3).scaled(50, 30));
    const QImage whole = Render(view, QRegion(view.rect()));
    QImage pieces(view.size(), QImage::Format_RGB32);
    pieces.fill(kUntouched);
    const int splitX = widgetSize.width() / 3 + 1;
    const int splitY = widgetSize.height() / 2 + 1;
    for (QRect r : {QRect(0, 0, splitX, splitY), QRect(splitX, 0, widgetSize.width(), splitY),
                    QRect(0, splitY, widgetSize.width(), widgetSize.height())}) {
      r &= view.rect();
      view.render(&pieces, r.topLeft(), QRegion(r));
    }
    EXPECT_EQ(pieces, whole) << widgetSize.width();
  }
}

TEST(ImageView, PaintsCorrectlyWhenMovedPartlyOutOfItsParent) {
  QWidget frame;
  frame.resize(200, 100);
  ImageView* view = new ImageView(&frame);
  view->setGeometry(-300, -50, 1000, 500);  // scrolled: only a middle part shows
  view->SetPicture(Cells(10, 5));           // 100 units per cell
  QImage target(frame.size(), QImage::Format_RGB32);
  target.fill(kUntouched);
  frame.render(&target);
  for (QPoint p :
       {QPoint(0, 0), QPoint(99, 49), QPoint(100, 50), QPoint(199, 99), QPoint(150, 20)}) {
    const QPoint inView = p + QPoint(300, 50);
    EXPECT_EQ(target.pixel(p), view->Picture().pixel(inView.x() / 100, inView.y() / 100))
        << p.x() << "," << p.y();
  }
}

TEST(ImageView, StateAndFocus) {
  ImageView view;
  EXPECT_EQ(view.focusPolicy(), Qt::NoFocus);
  EXPECT_FALSE(view.HasPicture());
  EXPECT_FALSE(view.testAttribute(Qt::WA_OpaquePaintEvent));
  view.SetPicture(Cells(2, 2));
  EXPECT_TRUE(view.HasPicture());
  EXPECT_TRUE(view.testAttribute(Qt::WA_OpaquePaintEvent));
  view.ClearPicture();
  EXPECT_FALSE(view.HasPicture());
  EXPECT_TRUE(view.Picture().isNull());
  EXPECT_FALSE(view.testAttribute(Qt::WA_OpaquePaintEvent));
  view.resize(40, 40);
  const QImage target = Render(view, QRegion(view.rect()));
  EXPECT_EQ(target.pixel(20, 20), kUntouched) << "no picture paints nothing";
}

TEST(ImageView, MouseSignals) {
  ImageView view;
  view.resize(50, 50);
  view.SetPicture(Cells(2, 2));
  QSignalSpy clicked(&view, &ImageView::clicked);
  QSignalSpy doubled(&view, &ImageView::doubleClicked);
  QSignalSpy pressed(&view, &ImageView::mousePressed);

  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(clicked.count(), 1);
  ASSERT_EQ(pressed.count(), 1);
  EXPECT_EQ(pressed.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);

  QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(10, 10));
  EXPECT_EQ(clicked.count(), 1) << "only the left button clicks";
  ASSERT_EQ(pressed.count(), 2);
  EXPECT_EQ(pressed.at(1).at(0).value<Qt::MouseButton>(), Qt::RightButton);

  QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(80, 80));
  EXPECT_EQ(clicked.count(), 1) << "released outside: no click";

  QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(doubled.count(), 1);
}

}  // namespace
