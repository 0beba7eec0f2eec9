// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScrollView.h"

#include <QApplication>
#include <QFrame>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWheelEvent>
#include <cmath>

// One wheel notch, in the units of QWheelEvent::angleDelta().
static constexpr int kWheelNotch = 120;
// Pixels one arrow click of a bar scrolls; a wheel notch scrolls wheelScrollLines() of them.
static constexpr int kLineStepPx = 20;

namespace {

// The square where the two bars meet, drawn as the style draws a scroll
// area's corner.
class BarCorner : public QWidget {
 public:
  explicit BarCorner(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QStyleOption option;
    option.initFrom(this);
    // The style draws over what is there; the ground is filled first, as a
    // scroll area's own background is.
    p.fillRect(rect(), palette().brush(QPalette::Window));
    style()->drawPrimitive(QStyle::PE_PanelScrollAreaCorner, &option, &p, this);
  }
};

}  // namespace

ScrollView::ScrollView() = default;

ScrollView::~ScrollView() {
  if (m_Frame) m_Frame->removeEventFilter(this);
  if (m_View) m_View->removeEventFilter(this);
  delete m_Hbar.data();
  delete m_Vbar.data();
  delete m_Corner.data();
  if (m_View) m_View->clearMask();
}

void ScrollView::SetFrame(QWidget* frame) {
  if (m_Frame == frame) return;
  if (m_Frame) m_Frame->removeEventFilter(this);
  delete m_Hbar.data();
  delete m_Vbar.data();
  delete m_Corner.data();
  m_Frame = frame;
  if (!m_Frame) return;

  m_Hbar = new QScrollBar(Qt::Horizontal, m_Frame);
  m_Vbar = new QScrollBar(Qt::Vertical, m_Frame);
  m_Hbar->setObjectName(QStringLiteral("hbarScroll"));
  m_Vbar->setObjectName(QStringLiteral("vbarScroll"));
  for (QScrollBar* bar : {m_Hbar.data(), m_Vbar.data()}) {
    bar->hide();
    bar->setSingleStep(kLineStepPx);
    connect(bar, &QScrollBar::valueChanged, this, [this] { PlaceView(); });
  }
  m_Corner = new BarCorner(m_Frame);
  m_Corner->setObjectName(QStringLiteral("cornerScroll"));
  m_Corner->hide();
  m_Frame->installEventFilter(this);
  Relayout();
}

void ScrollView::SetView(QWidget* view) {
  if (m_View == view) return;
  if (m_View) {
    m_View->removeEventFilter(this);
    m_View->clearMask();
  }
  m_View = view;
  if (m_View) m_View->installEventFilter(this);
  UpdateView();
}

void ScrollView::UpdateView() {
  if (m_Hbar) m_Hbar->setValue(0);
  if (m_Vbar) m_Vbar->setValue(0);
  Relayout();
}

QRect ScrollView::InnerRect() const {
  if (auto* f = qobject_cast<QFrame*>(m_Frame.data())) return f->contentsRect();
  return m_Frame->rect();
}

void ScrollView::Relayout() {
  if (!m_Frame || !m_Hbar || !m_Vbar || m_Laying) return;
  m_Laying = true;
  const QRect inner = InnerRect();
  const QSize viewSize = m_View ? m_View->size() : QSize(0, 0);
  const int barH = m_Hbar->sizeHint().height();
  const int barW = m_Vbar->sizeHint().width();

  // A bar takes room from the other direction, which can make the other bar needed too.
  bool needH = viewSize.width() > inner.width();
  bool needV = viewSize.height() > inner.height();
  needV = needV || (needH && viewSize.height() > inner.height() - barH);
  needH = needH || (needV && viewSize.width() > inner.width() - barW);
  needV = needV || (needH && viewSize.height() > inner.height() - barH);

  const int visibleW = std::max(0, inner.width() - (needV ? barW : 0));
  const int visibleH = std::max(0, inner.height() - (needH ? barH : 0));

  m_Hbar->setRange(0, needH ? viewSize.width() - visibleW : 0);
  m_Hbar->setPageStep(std::max(1, visibleW));
  m_Vbar->setRange(0, needV ? viewSize.height() - visibleH : 0);
  m_Vbar->setPageStep(std::max(1, visibleH));

  m_Visible = QRect(inner.topLeft(), QSize(visibleW, visibleH));
  m_Hbar->setGeometry(inner.left(), inner.top() + visibleH, visibleW, barH);
  m_Vbar->setGeometry(inner.left() + visibleW, inner.top(), barW, visibleH);
  m_Hbar->setVisible(needH);
  m_Vbar->setVisible(needV);
  m_Hbar->raise();
  m_Vbar->raise();
  if (m_Corner) {
    m_Corner->setGeometry(inner.left() + visibleW, inner.top() + visibleH, barW, barH);
    m_Corner->setVisible(needH && needV);
    m_Corner->raise();
  }
  m_Laying = false;
  PlaceView();
}

void ScrollView::PlaceView() {
  if (!m_Frame || !m_View || !m_Hbar || !m_Vbar) return;
  const QPoint corner = InnerRect().topLeft();
  const QPoint target(corner.x() - m_Hbar->value(), corner.y() - m_Vbar->value());
  if (m_View->pos() != target) m_View->move(target);
  ClipView();
}

// A child paints over all of its parent but what its siblings cover: the view
// is masked to the area left inside the frame's border and beside the bars,
// so a large view never paints over the border or the bars' corner.
void ScrollView::ClipView() {
  const QRect own = m_View->rect();
  const QRect visible = m_Visible.translated(-m_View->pos()) & own;
  if (visible == own) {
    if (!m_View->mask().isEmpty()) m_View->clearMask();
    return;
  }
  // An empty mask means no mask at all; a view with nothing to show keeps
  // one pixel's mask outside itself instead.
  const QRegion mask = visible.isEmpty() ? QRegion(-1, -1, 1, 1) : QRegion(visible);
  if (m_View->mask() != mask) m_View->setMask(mask);
}

QPointF ScrollView::ViewFraction(QPoint point) const {
  if (!m_View || m_View->width() <= 0 || m_View->height() <= 0) return {};
  const QPoint on = point - m_View->pos();
  return {double(on.x()) / m_View->width(), double(on.y()) / m_View->height()};
}

void ScrollView::ScrollToPlace(QPointF fraction, QPoint point) {
  if (!m_Frame || !m_View || !m_Hbar || !m_Vbar) return;
  // The view's left edge at (point - fraction * width) puts that point there; the bar's value is
  // how far the edge lies left of the inner area's corner.
  const QPoint corner = InnerRect().topLeft();
  m_Hbar->setValue(int(std::lround(corner.x() - point.x() + fraction.x() * m_View->width())));
  m_Vbar->setValue(int(std::lround(corner.y() - point.y() + fraction.y() * m_View->height())));
}

bool ScrollView::Wheel(QWheelEvent* event) {
  if (!m_Hbar || !m_Vbar) return false;
  QPoint pixels = event->pixelDelta();
  const QPoint angle = event->angleDelta();
  if (m_Zoom && (event->modifiers() & Qt::ControlModifier)) {
    m_ZoomAngle += angle.y() != 0 ? angle.y() : angle.x();
    const int notches = m_ZoomAngle / kWheelNotch;
    m_ZoomAngle -= notches * kWheelNotch;
    if (notches != 0 && m_Frame) {
      m_Zoom(notches, m_Frame->mapFromGlobal(event->globalPosition()).toPoint());
    }
    return true;
  }
  const int lines = QApplication::wheelScrollLines();
  int dx = 0;
  int dy = 0;
  if (!pixels.isNull()) {
    dx = pixels.x();
    dy = pixels.y();
  } else {
    dx = int(std::lround(double(angle.x()) / kWheelNotch * lines * kLineStepPx));
    dy = int(std::lround(double(angle.y()) / kWheelNotch * lines * kLineStepPx));
  }
  // Shift turns the vertical wheel sideways; so does a view that only scrolls sideways.
  if (dx == 0 &&
      ((event->modifiers() & Qt::ShiftModifier) || (!m_Vbar->isVisible() && m_Hbar->isVisible()))) {
    dx = dy;
    dy = 0;
  }
  if (!m_Hbar->isVisible() && !m_Vbar->isVisible()) return false;
  if (dx != 0 && m_Hbar->isVisible()) m_Hbar->setValue(m_Hbar->value() - dx);
  if (dy != 0 && m_Vbar->isVisible()) m_Vbar->setValue(m_Vbar->value() - dy);
  return true;
}

bool ScrollView::eventFilter(QObject* watched, QEvent* event) {
  const bool onFrame = watched == m_Frame.data();
  const bool onView = watched == m_View.data();
  if (!onFrame && !onView) return false;
  switch (event->type()) {
    case QEvent::Resize:
      Relayout();
      break;
    case QEvent::Wheel:
      if (Wheel(static_cast<QWheelEvent*>(event))) {
        event->accept();
        return true;
      }
      break;
    default:
      break;
  }
  return false;
}
