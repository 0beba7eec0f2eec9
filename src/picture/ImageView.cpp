// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/ImageView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(false);
}

void ImageView::SetPicture(const QImage& image) {
  m_Image = image;
  m_Shrunk = QImage();
  // Every pixel is covered by an opaque picture, so nothing below needs painting.
  setAttribute(Qt::WA_OpaquePaintEvent, !m_Image.isNull() && !m_Image.hasAlphaChannel());
  update();
}

void ImageView::ClearPicture() {
  m_Image = QImage();
  m_Shrunk = QImage();
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  update();
}

// The image that the exposed part is painted from: the picture itself, or,
// when it is shrunk by more than kAreaShrinkLimit, a copy of the widget's size
// in device pixels made with Qt's smooth scaling, which averages the picture
// pixels each device pixel covers. The copy is never larger than what is
// shown, and at most a quarter of the picture.
const QImage& ImageView::PaintSource(double devicePerUnit) {
  const QSize device(std::max(1, qRound(width() * devicePerUnit)),
                     std::max(1, qRound(height() * devicePerUnit)));
  const bool areaShrink = m_Image.width() > kAreaShrinkLimit * device.width() ||
                          m_Image.height() > kAreaShrinkLimit * device.height();
  if (!areaShrink) {
    m_Shrunk = QImage();
    return m_Image;
  }
  if (m_Shrunk.size() != device) {
    m_Shrunk = m_Image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return m_Shrunk;
}

void ImageView::paintEvent(QPaintEvent* event) {
  if (m_Image.isNull() || width() <= 0 || height() <= 0) return;
  const QRect exposed = event->rect() & rect();
  if (exposed.isEmpty()) return;

  QPainter painter(this);
  // Device pixels per widget unit: the screen's ratio when painting on screen,
  // the target's when rendered into an image of another ratio.
  const QTransform toDevice = painter.deviceTransform();
  const double devicePerUnit = std::max(std::hypot(toDevice.m11(), toDevice.m12()), 1e-6);
  const QImage& picture = PaintSource(devicePerUnit);

  // Picture pixels per widget unit, in each direction.
  const double sx = static_cast<double>(picture.width()) / width();
  const double sy = static_cast<double>(picture.height()) / height();

  // The exposed rectangle in picture pixels, widened to whole pixels plus one on
  // each side, so that smooth sampling at the edges sees the same neighbours as
  // a paint of the whole widget would; the painter's clip (the exposed region)
  // cuts off the margin again. Only this part of the picture is ever scaled.
  const double left = std::max(0.0, std::floor(exposed.left() * sx) - 1);
  const double top = std::max(0.0, std::floor(exposed.top() * sy) - 1);
  const double right = std::min<double>(picture.width(), std::ceil((exposed.right() + 1) * sx) + 1);
  const double bottom =
      std::min<double>(picture.height(), std::ceil((exposed.bottom() + 1) * sy) + 1);
  if (right <= left || bottom <= top) return;
  const QRectF source(left, top, right - left, bottom - top);
  const QRectF target(left / sx, top / sy, (right - left) / sx, (bottom - top) / sy);

  painter.setClipRect(exposed, Qt::IntersectClip);
  const double devicePerPixel = devicePerUnit / std::max(sx, sy);
  const bool exact = std::abs(devicePerPixel - 1.0) < 1e-9;
  painter.setRenderHint(QPainter::SmoothPixmapTransform,
                        !exact && devicePerPixel < kSmoothEnlargeLimit);
  painter.drawImage(target, picture, source);
}

void ImageView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_LeftPressed = true;
  Q_EMIT mousePressed(event->button());
  event->accept();
}

void ImageView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const bool wasPressed = m_LeftPressed;
    m_LeftPressed = false;
    if (wasPressed && rect().contains(event->position().toPoint())) Q_EMIT clicked();
  }
  event->accept();
}

void ImageView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Q_EMIT doubleClicked();
  event->accept();
}
