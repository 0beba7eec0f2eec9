#include "picture/ImageView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(false);
}

void ImageView::SetPicture(const QImage& image) {
  image_ = image;
  // Every pixel is covered by an opaque picture, so nothing below needs painting.
  setAttribute(Qt::WA_OpaquePaintEvent, !image_.isNull() && !image_.hasAlphaChannel());
  update();
}

void ImageView::ClearPicture() {
  image_ = QImage();
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  update();
}

void ImageView::paintEvent(QPaintEvent* event) {
  if (image_.isNull() || width() <= 0 || height() <= 0) return;
  const QRect exposed = event->rect() & rect();
  if (exposed.isEmpty()) return;

  // Picture pixels per widget unit, in each direction.
  const double sx = static_cast<double>(image_.width()) / width();
  const double sy = static_cast<double>(image_.height()) / height();

  // The exposed rectangle in picture pixels, widened to whole pixels plus one on
  // each side, so that smooth sampling at the edges sees the same neighbours as
  // a paint of the whole widget would; the painter's clip (the exposed region)
  // cuts off the margin again. Only this part of the picture is ever scaled.
  const double left = std::max(0.0, std::floor(exposed.left() * sx) - 1);
  const double top = std::max(0.0, std::floor(exposed.top() * sy) - 1);
  const double right = std::min<double>(image_.width(), std::ceil((exposed.right() + 1) * sx) + 1);
  const double bottom =
      std::min<double>(image_.height(), std::ceil((exposed.bottom() + 1) * sy) + 1);
  if (right <= left || bottom <= top) return;
  const QRectF source(left, top, right - left, bottom - top);
  const QRectF target(left / sx, top / sy, (right - left) / sx, (bottom - top) / sy);

  QPainter painter(this);
  painter.setClipRect(exposed, Qt::IntersectClip);
  const double devicePerPixel = devicePixelRatioF() / std::max(sx, sy);
  const bool exact = std::abs(devicePerPixel - 1.0) < 1e-9;
  painter.setRenderHint(QPainter::SmoothPixmapTransform,
                        !exact && devicePerPixel < kSmoothEnlargeLimit);
  painter.drawImage(target, image_, source);
}

void ImageView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) leftPressed_ = true;
  Q_EMIT mousePressed(event->button());
  event->accept();
}

void ImageView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const bool wasPressed = leftPressed_;
    leftPressed_ = false;
    if (wasPressed && rect().contains(event->position().toPoint())) Q_EMIT clicked();
  }
  event->accept();
}

void ImageView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Q_EMIT doubleClicked();
  event->accept();
}
