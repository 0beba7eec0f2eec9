// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/BandBar.h"

#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

namespace {
constexpr int kGrip = 8;     // pixels of a band's grip at its left edge
constexpr int kPadding = 2;  // pixels above and below a band's child
}  // namespace

BandBar::BandBar(QWidget* parent) : QWidget(parent) { setAutoFillBackground(true); }

void BandBar::AddBand(QWidget* child, const QString& caption, int width, int minHeight) {
  child->setParent(this);
  QLabel* label = nullptr;
  if (!caption.isEmpty()) {
    label = new QLabel(caption, this);
  }
  m_Bands.push_back({child, label, width, minHeight});
  LayoutBands();
}

void BandBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutBands();
}

// Bands run left to right; a band that no longer fits in the row starts a new
// row below, which makes the bar taller.
void BandBar::LayoutBands() {
  int x = 0;
  int y = 0;
  int rowHeight = 0;
  for (std::size_t i = 0; i < m_Bands.size(); ++i) {
    Band& b = m_Bands[i];
    const int captionWidth = b.caption ? b.caption->sizeHint().width() + 4 : 0;
    const int bandHeight = std::max(b.minHeight, b.child->sizeHint().height()) + 2 * kPadding;
    int bandWidth = kGrip + captionWidth + b.width;
    if (x > 0 && x + bandWidth > width()) {
      x = 0;
      y += rowHeight;
      rowHeight = 0;
    }
    const bool last = i + 1 == m_Bands.size();
    if (last) bandWidth = std::max(bandWidth, width() - x);
    if (b.caption) {
      b.caption->setGeometry(x + kGrip, y, captionWidth, bandHeight);
    }
    // A child never reaches past the bar's right edge: a toolbar given less
    // than it needs shows its overflow button for the rest.
    const int room = std::max(1, width() - x - kGrip - captionWidth);
    const int childWidth = last ? bandWidth - kGrip - captionWidth : std::min(b.width, room);
    b.child->setGeometry(x + kGrip + captionWidth, y + kPadding, childWidth,
                         bandHeight - 2 * kPadding);
    x += bandWidth;
    rowHeight = std::max(rowHeight, bandHeight);
  }
  const int height = y + rowHeight;
  if (height != m_Height) {
    m_Height = height;
    Q_EMIT heightChanged(height);
  }
}

void BandBar::paintEvent(QPaintEvent* /*event*/) {
  QPainter p(this);
  // A grip of two short lines at the left edge of each band.
  p.setPen(palette().color(QPalette::Mid));
  for (const Band& b : m_Bands) {
    const QRect r = b.child->geometry();
    const int left = (b.caption ? b.caption->geometry().left() : r.left()) - kGrip + 2;
    p.drawLine(left, r.top() + 1, left, r.bottom() - 1);
    p.drawLine(left + 3, r.top() + 1, left + 3, r.bottom() - 1);
  }
}
