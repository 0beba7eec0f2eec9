// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/PictureBox.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) {
  m_Back = palette().color(QPalette::Button);
  m_Fore = palette().color(QPalette::WindowText);
  setAttribute(Qt::WA_OpaquePaintEvent);
  SetBorder(false);
}

void PictureBox::SetBorder(bool on) {
  setFrameStyle(on ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
  if (on) setLineWidth(2);
  if (!m_Drawing.isNull()) EnsureDrawing();
  update();
}

void PictureBox::SetBackColor(const QColor& color) {
  m_Back = color;
  Cls();
}

void PictureBox::EnsureDrawing() {
  const qreal dpr = devicePixelRatioF();
  const QSize want = (InnerSize().expandedTo(QSize(1, 1)) * dpr);
  if (!m_Drawing.isNull() && m_Drawing.width() >= want.width() &&
      m_Drawing.height() >= want.height() && qFuzzyCompare(m_Drawing.devicePixelRatio(), dpr)) {
    return;
  }
  // The drawing only grows, so what was drawn survives a shrink and regrowth.
  const QSize size = m_Drawing.isNull() ? want : want.expandedTo(m_Drawing.size());
  QImage grown(size, QImage::Format_RGB32);
  grown.setDevicePixelRatio(dpr);
  grown.fill(m_Back);
  if (!m_Drawing.isNull()) {
    QPainter p(&grown);
    p.drawImage(QPoint(0, 0), m_Drawing);
  }
  m_Drawing = grown;
}

void PictureBox::Cls() {
  EnsureDrawing();
  m_Drawing.fill(m_Back);
  m_TextPos = QPoint(0, 0);
  update();
}

void PictureBox::FillRect(const QRect& rect, const QColor& color) {
  EnsureDrawing();
  QPainter p(&m_Drawing);
  p.fillRect(rect, color);
  update();
}

QSize PictureBox::TextSize(const QString& text) const {
  const QFontMetrics fm(font());
  return QSize(fm.horizontalAdvance(text), fm.height());
}

void PictureBox::Print(const QString& text) {
  EnsureDrawing();
  QPainter p(&m_Drawing);
  p.setFont(font());
  p.setPen(m_Fore);
  const QFontMetrics fm(font());
  p.drawText(m_TextPos + QPoint(0, fm.ascent()), text);
  m_TextPos.ry() += fm.height();
  update();
}

void PictureBox::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QRect inner = contentsRect();
  // The box paints opaquely, so the border's ground is its own to fill: the
  // style draws its lines one unit wide, and at a device pixel ratio above 1
  // the device pixels between and beside them would otherwise keep whatever
  // the screen held.
  if (inner != rect()) {
    for (const QRect& band : QRegion(event->rect()).subtracted(QRegion(inner))) {
      p.fillRect(band, palette().color(QPalette::Window));
    }
  }
  p.setClipRect(inner);
  p.fillRect(event->rect(), m_Back);
  if (!m_Drawing.isNull()) p.drawImage(inner.topLeft(), m_Drawing);
  p.setClipping(false);
  drawFrame(&p);
}

void PictureBox::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // Only a box that has been drawn on keeps a drawing: a view surface that
  // carries a picture at 500 % is never given one of its size.
  if (!m_Drawing.isNull()) EnsureDrawing();
}

void PictureBox::focusInEvent(QFocusEvent* event) {
  QFrame::focusInEvent(event);
  Q_EMIT gotFocus();
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
  QFrame::mousePressEvent(event);
  Q_EMIT mousePressed(event->button());
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QFrame::mouseDoubleClickEvent(event);
  Q_EMIT doubleClicked();
}
