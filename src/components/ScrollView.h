// SPDX-License-Identifier: GPL-3.0-or-later
// ScrollView: scroll bars for a frame widget whose child view may be larger than the frame;
// the bars, the mouse wheel and the frame's resizes move the view inside the frame. The view is
// clipped to the frame's inner area beside the bars, and the square where the bars meet is drawn
// as a scroll area's corner.
#pragma once

#include <QObject>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>
#include <functional>

class ScrollView : public QObject {
 public:
  ScrollView();
  ~ScrollView() override;
  ScrollView(const ScrollView&) = delete;
  ScrollView& operator=(const ScrollView&) = delete;

  // The visible frame. Its scroll bars are created as its children, inside its contentsRect()
  // when it is a QFrame.
  void SetFrame(QWidget* frame);
  // The scrolled view, a child of the frame.
  void SetView(QWidget* view);
  // Call after the view has been resized (and moved to the frame's corner): the bars take the
  // new size and scroll back to the start.
  void UpdateView();

  // The part of the frame's inner area that the view shows through (beside the bars), in the
  // frame's coordinates.
  QRect VisibleRect() const { return m_Visible; }
  // Where `point` of the frame lies on the view, as a fraction of the view's size (0 to 1 inside
  // the view); 0 for a view of no size.
  QPointF ViewFraction(QPoint point) const;
  // Scrolls so that the view's point at `fraction` of its size lies at `point` of the frame, as
  // near as the bars allow.
  void ScrollToPlace(QPointF fraction, QPoint point);
  // Ctrl with the wheel over the frame or the view is handed to `zoom` instead of scrolling: whole
  // notches (positive turned away from the user) and the point of the frame under the pointer.
  // Without a handler Ctrl+wheel scrolls as the plain wheel does.
  void SetZoomHandler(std::function<void(int notches, QPoint at)> zoom) {
    m_Zoom = std::move(zoom);
  }

  QScrollBar* HorizontalBar() const { return m_Hbar; }
  QScrollBar* VerticalBar() const { return m_Vbar; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QRect InnerRect() const;
  void Relayout();
  void PlaceView();
  void ClipView();
  bool Wheel(class QWheelEvent* event);

  QPointer<QWidget> m_Frame;
  QPointer<QWidget> m_View;
  QPointer<QScrollBar> m_Hbar;
  QPointer<QScrollBar> m_Vbar;
  QPointer<QWidget> m_Corner;
  // The part of the frame's inner area that the bars leave to the view.
  QRect m_Visible;
  bool m_Laying = false;
  std::function<void(int, QPoint)> m_Zoom;
  int m_ZoomAngle = 0;  // Ctrl+wheel turn not yet a whole notch, in angleDelta units
};
