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
  if (frame_) frame_->removeEventFilter(this);
  if (view_) view_->removeEventFilter(this);
  delete hbar_.data();
  delete vbar_.data();
  delete corner_.data();
  if (view_) view_->clearMask();
}

void ScrollView::SetFrame(QWidget* frame) {
  if (frame_ == frame) return;
  if (frame_) frame_->removeEventFilter(this);
  delete hbar_.data();
  delete vbar_.data();
  delete corner_.data();
  frame_ = frame;
  if (!frame_) return;

  hbar_ = new QScrollBar(Qt::Horizontal, frame_);
  vbar_ = new QScrollBar(Qt::Vertical, frame_);
  hbar_->setObjectName(QStringLiteral("hbarScroll"));
  vbar_->setObjectName(QStringLiteral("vbarScroll"));
  for (QScrollBar* bar : {hbar_.data(), vbar_.data()}) {
    bar->hide();
    bar->setSingleStep(kLineStepPx);
    connect(bar, &QScrollBar::valueChanged, this, [this] { PlaceView(); });
  }
  corner_ = new BarCorner(frame_);
  corner_->setObjectName(QStringLiteral("cornerScroll"));
  corner_->hide();
  frame_->installEventFilter(this);
  Relayout();
}

void ScrollView::SetView(QWidget* view) {
  if (view_ == view) return;
  if (view_) {
    view_->removeEventFilter(this);
    view_->clearMask();
  }
  view_ = view;
  if (view_) view_->installEventFilter(this);
  UpdateView();
}

void ScrollView::UpdateView() {
  if (hbar_) hbar_->setValue(0);
  if (vbar_) vbar_->setValue(0);
  Relayout();
}

QRect ScrollView::InnerRect() const {
  if (auto* f = qobject_cast<QFrame*>(frame_.data())) return f->contentsRect();
  return frame_->rect();
}

void ScrollView::Relayout() {
  if (!frame_ || !hbar_ || !vbar_ || laying_) return;
  laying_ = true;
  const QRect inner = InnerRect();
  const QSize viewSize = view_ ? view_->size() : QSize(0, 0);
  const int barH = hbar_->sizeHint().height();
  const int barW = vbar_->sizeHint().width();

  // A bar takes room from the other direction, which can make the other bar needed too.
  bool needH = viewSize.width() > inner.width();
  bool needV = viewSize.height() > inner.height();
  needV = needV || (needH && viewSize.height() > inner.height() - barH);
  needH = needH || (needV && viewSize.width() > inner.width() - barW);
  needV = needV || (needH && viewSize.height() > inner.height() - barH);

  const int visibleW = std::max(0, inner.width() - (needV ? barW : 0));
  const int visibleH = std::max(0, inner.height() - (needH ? barH : 0));

  hbar_->setRange(0, needH ? viewSize.width() - visibleW : 0);
  hbar_->setPageStep(std::max(1, visibleW));
  vbar_->setRange(0, needV ? viewSize.height() - visibleH : 0);
  vbar_->setPageStep(std::max(1, visibleH));

  visible_ = QRect(inner.topLeft(), QSize(visibleW, visibleH));
  hbar_->setGeometry(inner.left(), inner.top() + visibleH, visibleW, barH);
  vbar_->setGeometry(inner.left() + visibleW, inner.top(), barW, visibleH);
  hbar_->setVisible(needH);
  vbar_->setVisible(needV);
  hbar_->raise();
  vbar_->raise();
  if (corner_) {
    corner_->setGeometry(inner.left() + visibleW, inner.top() + visibleH, barW, barH);
    corner_->setVisible(needH && needV);
    corner_->raise();
  }
  laying_ = false;
  PlaceView();
}

void ScrollView::PlaceView() {
  if (!frame_ || !view_ || !hbar_ || !vbar_) return;
  const QPoint corner = InnerRect().topLeft();
  const QPoint target(corner.x() - hbar_->value(), corner.y() - vbar_->value());
  if (view_->pos() != target) view_->move(target);
  ClipView();
}

// A child paints over all of its parent but what its siblings cover: the view
// is masked to the area left inside the frame's border and beside the bars,
// so a large view never paints over the border or the bars' corner.
void ScrollView::ClipView() {
  const QRect own = view_->rect();
  const QRect visible = visible_.translated(-view_->pos()) & own;
  if (visible == own) {
    if (!view_->mask().isEmpty()) view_->clearMask();
    return;
  }
  // An empty mask means no mask at all; a view with nothing to show keeps
  // one pixel's mask outside itself instead.
  const QRegion mask = visible.isEmpty() ? QRegion(-1, -1, 1, 1) : QRegion(visible);
  if (view_->mask() != mask) view_->setMask(mask);
}

bool ScrollView::Wheel(QWheelEvent* event) {
  if (!hbar_ || !vbar_) return false;
  QPoint pixels = event->pixelDelta();
  const QPoint angle = event->angleDelta();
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
      ((event->modifiers() & Qt::ShiftModifier) || (!vbar_->isVisible() && hbar_->isVisible()))) {
    dx = dy;
    dy = 0;
  }
  if (!hbar_->isVisible() && !vbar_->isVisible()) return false;
  if (dx != 0 && hbar_->isVisible()) hbar_->setValue(hbar_->value() - dx);
  if (dy != 0 && vbar_->isVisible()) vbar_->setValue(vbar_->value() - dy);
  return true;
}

bool ScrollView::eventFilter(QObject* watched, QEvent* event) {
  const bool onFrame = watched == frame_.data();
  const bool onView = watched == view_.data();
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
