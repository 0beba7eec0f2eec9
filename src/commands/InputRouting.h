// SPDX-License-Identifier: GPL-3.0-or-later
// Routing of input to the commands: the toolbar by button key, the popup
// menu, the window's key handler (which sees every key before the element
// with the focus), the picture's clicks and the focus handlers that hand the
// focus to the file list, the menu heads' refresh and the Help item. The key
// handler also has keys of its own that no menu item carries: F11 for full
// screen and + and - for the zoom steps. Stale
// auto-repeats of the handler's keys are dropped before it sees them
// (KeyRepeatGate), so a held key never leaves a backlog of moves.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <functional>

#include "commands/KeyRepeatGate.h"
#include "viewer/Viewer.h"

class CommandMenus;

// Whether the window's key handler acts on a key at all.
bool IsHandledKey(int qtKey);

class InputRouting : public QObject {
  Q_OBJECT
 public:
  // Routes the keys of `window` (watched once WatchKeys runs) and pops up
  // the popup menu of `menus`.
  InputRouting(Viewer& viewer, CommandMenus& menus, QWidget* window);

  void tlbOrvex_ButtonClick(const QString& key);
  void mnuP_Click(int index);
  // The window's key handler; setting `consumed` keeps the key from the
  // element with the focus. F11 and the zoom keys act wherever the focus is
  // and are always consumed.
  void frmOrvex_KeyDown(Qt::Key key, bool& consumed);
  void imgView_Click();
  void picFrame_GotFocus();
  void picView_GotFocus();
  void picPage_GotFocus();
  void imgView_MouseDown(Qt::MouseButton button);
  void picFrame_MouseDown(Qt::MouseButton button);
  void mnuH_Click(int index);

  // Watches every key press aimed at the window or one of its elements
  // (key preview), before the element sees it: the filter is installed on
  // the window and on each element, also on those added later, and goes
  // with this routing. Nothing outside the window passes through it; a
  // filter that is installed on an element after this one runs before it.
  void WatchKeys();
  // Replaces the clock (milliseconds) that stale key repeats are measured
  // against; for tests that send presses with made-up time stamps.
  void SetClockForTest(std::function<qint64()> clock) { m_Now = std::move(clock); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Watch(QWidget* widget);  // the widget and all its descendants
  void FocusPictureSide();
  void PopUp();
  // The element of the window that has (or, while another window is active,
  // will get back) the keyboard focus.
  QWidget* FocusWidget() const;

  Viewer& m_Viewer;
  CommandMenus& m_Menus;
  QWidget* m_Window;
  QElapsedTimer m_Clock;
  std::function<qint64()> m_Now;
  KeyRepeatGate m_Repeats;
};
