// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/InputRouting.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "commands/CommandMenus.h"
#include "components/AboutBox.h"

namespace {

// The window's own keys that are no menu command, acting wherever the focus is: F11 full screen,
// + and - (on the main keyboard or the keypad, with any modifier) one zoom step each.
constexpr int kFullScreenKey = Qt::Key_F11;

int ZoomSteps(int qtKey) {
  if (qtKey == Qt::Key_Plus) return 1;
  if (qtKey == Qt::Key_Minus) return -1;
  return 0;
}

}  // namespace

bool IsHandledKey(int qtKey) {
  if (qtKey == Qt::Key_Space || qtKey == kFullScreenKey || ZoomSteps(qtKey) != 0) return true;
  for (const KeyRoute& route : WindowKeys()) {
    if (route.key == qtKey) return true;
  }
  return false;
}

InputRouting::InputRouting(Viewer& viewer, CommandMenus& menus, QWidget* window)
    : m_Viewer(viewer), m_Menus(menus), m_Window(window) {
  m_Clock.start();
  m_Now = [this] { return m_Clock.elapsed(); };
}

void InputRouting::tlbOrvex_ButtonClick(const QString& key) {
  if (const std::optional<Command> command = ButtonCommand(key)) m_Viewer.RunCommand(*command);
  m_Viewer.RefreshCommands();
}

void InputRouting::mnuP_Click(int index) {
  const std::optional<Command> command = CommandAt(MenuId::Popup, index);
  if (command && m_Viewer.ItemEnabled(MenuId::Popup, index)) m_Viewer.RunCommand(*command);
  m_Viewer.RefreshCommands();
}

void InputRouting::frmOrvex_KeyDown(Qt::Key key, bool& consumed) {
  m_Viewer.RefreshCommands();
  const bool inPane = m_Viewer.FolderPaneFocused();
  if (key == Qt::Key_Space) {
    // Space moves the focus between the folder pane and the picture side.
    if (inPane ? m_Viewer.FocusPictureSide() : m_Viewer.FocusFolderPane()) consumed = true;
  } else if (key == kFullScreenKey) {
    m_Viewer.ToggleFullScreen();
    consumed = true;
  } else if (const int steps = ZoomSteps(key)) {
    m_Viewer.ZoomPicture(steps);
    consumed = true;
  }
  for (const KeyRoute& route : WindowKeys()) {
    if (route.key != key) continue;
    if (route.scope == KeyScope::PictureSide) {
      if (!inPane) {
        m_Viewer.RunCommand(route.command);
        consumed = true;
      }
    } else {
      m_Viewer.RunCommand(route.command);
      if (m_Viewer.FocusFolderPane()) consumed = true;
    }
    break;
  }
  m_Viewer.RefreshCommands();
}

void InputRouting::FocusPictureSide() {
  // A disabled file list refuses the focus; it then stays where it is.
  m_Viewer.FocusPictureSide();
  m_Viewer.RefreshCommands();
}

void InputRouting::imgView_Click() { FocusPictureSide(); }
void InputRouting::picFrame_GotFocus() { FocusPictureSide(); }
void InputRouting::picView_GotFocus() { FocusPictureSide(); }
void InputRouting::picPage_GotFocus() { FocusPictureSide(); }

void InputRouting::PopUp() { m_Menus.Menu(MenuId::Popup)->exec(QCursor::pos()); }

void InputRouting::imgView_MouseDown(Qt::MouseButton button) {
  if (button == Qt::RightButton) PopUp();
}

void InputRouting::picFrame_MouseDown(Qt::MouseButton button) {
  if (button == Qt::RightButton) PopUp();
}

void InputRouting::mnuH_Click(int index) {
  if (CommandAt(MenuId::Help, index) == Command::About) {
    AboutBox::ShowAbout(m_Window, QCoreApplication::applicationName());
  }
}

void InputRouting::WatchKeys() { Watch(m_Window); }

void InputRouting::Watch(QWidget* widget) {
  widget->installEventFilter(this);
  for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
}

QWidget* InputRouting::FocusWidget() const { return m_Window->focusWidget(); }

bool InputRouting::eventFilter(QObject* watched, QEvent* event) {
  // An element added to the window later is watched from its creation on.
  if (event->type() == QEvent::ChildAdded) {
    QObject* child = static_cast<QChildEvent*>(event)->child();
    if (child->isWidgetType()) Watch(static_cast<QWidget*>(child));
    return false;
  }
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (widget->window() != m_Window) return false;
  // A key press travels up from the focus widget to its parents; the window
  // sees it once, at the first of them.
  QWidget* focus = FocusWidget();
  if (focus ? widget != focus : widget != m_Window) return false;
  // While the menu bar is worked with the keyboard, its keys are its own.
  if (qobject_cast<QMenuBar*>(widget)) return false;
  auto* keyEvent = static_cast<QKeyEvent*>(event);
  if (!IsHandledKey(keyEvent->key())) return false;
  // A held F11 toggles once.
  if (keyEvent->key() == kFullScreenKey && keyEvent->isAutoRepeat()) return true;
  // A stale repeat is swallowed whole, so neither the window nor the
  // element with the focus acts on it.
  if (m_Repeats.IsStale(m_Now(), keyEvent->timestamp(), keyEvent->isAutoRepeat())) return true;
  bool consumed = false;
  frmOrvex_KeyDown(static_cast<Qt::Key>(keyEvent->key()), consumed);
  m_Repeats.Handled(m_Now());
  return consumed;
}
