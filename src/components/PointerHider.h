// SPDX-License-Identifier: GPL-3.0-or-later
// PointerHider: while active, hides the mouse pointer over a widget (and the
// widgets inside it) once the pointer has rested there for a while, and shows
// it again as soon as the mouse moves, a button or the wheel is used. Made
// for a picture shown full screen, where a resting pointer is in the way.
// Inactive, it leaves the pointer alone.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

class PointerHider : public QObject {
 public:
  // How long the pointer rests before it is hidden, in milliseconds: long
  // enough not to vanish while the user aims, short enough to be gone when
  // the show starts.
  static constexpr int kRestMs = 1500;

  explicit PointerHider(QWidget* area, int restMs = kRestMs);
  ~PointerHider() override;
  PointerHider(const PointerHider&) = delete;
  PointerHider& operator=(const PointerHider&) = delete;

  // Active: the pointer hides after a rest from now on. Inactive: it shows
  // and stays shown.
  void SetActive(bool active);
  bool Active() const { return m_Active; }
  bool PointerHidden() const { return m_Hidden; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Watch(QWidget* widget, bool on);  // the widget and its descendants
  void Hide();
  void Show();

  QPointer<QWidget> m_Area;
  QTimer m_Rest;
  // The widgets whose mouse tracking was turned on here, to turn off again.
  std::vector<QPointer<QWidget>> m_Tracked;
  bool m_Active = false;
  bool m_Hidden = false;
};
