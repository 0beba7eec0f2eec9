// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/PointerHider.h"

#include <QChildEvent>
#include <QEvent>

// Blanks the area's cursor when a single-shot timer runs out, and restores it when an event filter
// on the area and its descendants sees mouse input, which also restarts the timer. SetActive
// starts and undoes all of this, so the destructor only has to switch it off. Hide and Show share
// one flag, so repeated calls change nothing.
PointerHider::PointerHider(QWidget* area, int restMs) : m_Area(area) {
  m_Rest.setSingleShot(true);
  m_Rest.setInterval(restMs);
  connect(&m_Rest, &QTimer::timeout, this, [this] { Hide(); });
}

PointerHider::~PointerHider() { SetActive(false); }

void PointerHider::SetActive(bool active) {
  if (active == m_Active || !m_Area) return;
  m_Active = active;
  // Moves without a button pressed reach the widgets only while they track
  // the mouse.
  Watch(m_Area, active);
  if (active) {
    m_Rest.start();
  } else {
    m_Rest.stop();
    Show();
  }
}

void PointerHider::Watch(QWidget* widget, bool on) {
  QList<QWidget*> widgets = widget->findChildren<QWidget*>();
  widgets.prepend(widget);
  for (QWidget* w : widgets) {
    if (!on) {
      w->removeEventFilter(this);
      continue;
    }
    // Installing a filter again just moves it to the front, so a widget reached twice still
    // reports each event once.
    w->installEventFilter(this);
    // Only widgets that were not tracking are listed, so those with tracking of their own keep it
    // afterwards.
    if (!w->hasMouseTracking()) {
      w->setMouseTracking(true);
      m_Tracked.emplace_back(w);
    }
  }
  if (!on) {
    for (const QPointer<QWidget>& w : m_Tracked) {
      if (w) w->setMouseTracking(false);
    }
    m_Tracked.clear();
  }
}

void PointerHider::Hide() {
  if (!m_Active || !m_Area || m_Hidden) return;
  // Descendants without a cursor of their own inherit this one.
  m_Area->setCursor(Qt::BlankCursor);
  m_Hidden = true;
}

void PointerHider::Show() {
  if (m_Hidden && m_Area) m_Area->unsetCursor();
  m_Hidden = false;
}

bool PointerHider::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ChildAdded:
      // A widget added while active is watched too.
      if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) {
        Watch(child, true);
      }
      break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Enter:
      Show();
      m_Rest.start();
      break;
    default:
      break;
  }
  Q_UNUSED(watched);
  // False lets the event go on to its widget.
  return false;
}
