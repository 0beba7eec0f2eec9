#include "commands/InputRouting.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "components/AboutBox.h"
#include "folders/FolderPane.h"
#include "sequence/FileList.h"

bool IsHandledKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Backspace:
    case Qt::Key_Space:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
      return true;
    default:
      return false;
  }
}

InputRouting::InputRouting(Viewer& viewer, ViewerElements& ui, ViewerState& state)
    : m_Viewer(viewer), m_Ui(ui), m_State(state) {
  m_Clock.start();
  m_Now = [this] { return m_Clock.elapsed(); };
}

void InputRouting::tlbOrvex_ButtonClick(const QString& key) {
  ViewerState& s = m_State;
  const struct {
    QAction* button;
    void (Viewer::*command)(int);
    int index;
  } routes[] = {
      {s.btnUp, &Viewer::mnuF_Click, 2},      {s.btnBack, &Viewer::mnuM_Click, 0},
      {s.btnForward, &Viewer::mnuM_Click, 1}, {s.btnTop, &Viewer::mnuM_Click, 3},
      {s.btnBottom, &Viewer::mnuM_Click, 4},  {s.btnOriginal, &Viewer::mnuV_Click, 0},
      {s.btnFrame, &Viewer::mnuV_Click, 1},   {s.btnScale, &Viewer::mnuV_Click, 2},
      {s.btnStart, &Viewer::mnuS_Click, 0},   {s.btnStop, &Viewer::mnuS_Click, 1},
      {s.btnLoop, &Viewer::mnuS_Click, 3},    {s.btnTime, &Viewer::mnuS_Click, 4},
  };
  for (const auto& route : routes) {
    if (route.button && route.button->property("key").toString() == key) {
      (m_Viewer.*route.command)(route.index);
      break;
    }
  }
  m_Viewer.RefreshCommands();
}

void InputRouting::mnuP_Click(int index) {
  if (index >= 0 && index < static_cast<int>(m_Ui.mnuP.size()) && m_Ui.mnuP[index]->isEnabled()) {
    switch (index) {
      case 0:
      case 1:
      case 3:
      case 4:
        m_Viewer.mnuM_Click(index);
        break;
      case 6:
      case 7:
      case 8:
        m_Viewer.mnuV_Click(index - 6);
        break;
      default:
        break;
    }
  }
  m_Viewer.RefreshCommands();
}

void InputRouting::frmOrvex_KeyDown(Qt::Key key, bool& consumed) {
  m_Viewer.RefreshCommands();
  FolderPane* pane = m_Ui.lsvFolder;
  const bool inPane = FocusWidget() == pane;
  switch (key) {
    case Qt::Key_Space:
      if (inPane) {
        if (m_Ui.lstFile->isEnabled()) {
          m_Ui.lstFile->setFocus();
          consumed = true;
        }
      } else if (pane->isEnabled()) {
        pane->setFocus();
        consumed = true;
      }
      break;
    case Qt::Key_Backspace:
      m_Viewer.mnuF_Click(2);
      if (pane->isEnabled()) {
        pane->setFocus();
        consumed = true;
      }
      break;
    case Qt::Key_Up:
    case Qt::Key_Left:
      if (!inPane) {
        m_Viewer.mnuM_Click(0);
        consumed = true;
      }
      break;
    case Qt::Key_Down:
    case Qt::Key_Right:
      if (!inPane) {
        m_Viewer.mnuM_Click(1);
        consumed = true;
      }
      break;
    case Qt::Key_PageUp:
      if (!inPane) {
        m_Viewer.mnuM_Click(3);
        consumed = true;
      }
      break;
    case Qt::Key_PageDown:
      if (!inPane) {
        m_Viewer.mnuM_Click(4);
        consumed = true;
      }
      break;
    default:
      break;
  }
  m_Viewer.RefreshCommands();
}

void InputRouting::FocusPictureSide() {
  // A disabled file list refuses the focus; it then stays where it is.
  if (m_Ui.lstFile->isEnabled()) m_Ui.lstFile->setFocus();
  m_Viewer.RefreshCommands();
}

void InputRouting::imgView_Click() { FocusPictureSide(); }
void InputRouting::picFrame_GotFocus() { FocusPictureSide(); }
void InputRouting::picView_GotFocus() { FocusPictureSide(); }
void InputRouting::picPage_GotFocus() { FocusPictureSide(); }

void InputRouting::PopUp() { m_Ui.mnuPopup->exec(QCursor::pos()); }

void InputRouting::imgView_MouseDown(Qt::MouseButton button) {
  if (button == Qt::RightButton) PopUp();
}

void InputRouting::picFrame_MouseDown(Qt::MouseButton button) {
  if (button == Qt::RightButton) PopUp();
}

void InputRouting::mnuH_Click(int index) {
  if (index == 0) {
    AboutBox::ShowAbout(m_Ui.frmOrvex, QCoreApplication::applicationName());
  }
}

void InputRouting::WatchKeys() { qApp->installEventFilter(this); }

QWidget* InputRouting::FocusWidget() const { return m_Ui.frmOrvex->focusWidget(); }

bool InputRouting::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (widget->window() != m_Ui.frmOrvex) return false;
  // A key press travels up from the focus widget to its parents; the window
  // sees it once, at the first of them.
  QWidget* focus = FocusWidget();
  if (focus ? widget != focus : widget != m_Ui.frmOrvex) return false;
  // While the menu bar is worked with the keyboard, its keys are its own.
  if (qobject_cast<QMenuBar*>(widget)) return false;
  auto* keyEvent = static_cast<QKeyEvent*>(event);
  if (!IsHandledKey(keyEvent->key())) return false;
  // A stale repeat is swallowed whole, so neither the window nor the
  // element with the focus acts on it.
  if (m_Repeats.IsStale(m_Now(), keyEvent->timestamp(), keyEvent->isAutoRepeat())) return true;
  bool consumed = false;
  frmOrvex_KeyDown(static_cast<Qt::Key>(keyEvent->key()), consumed);
  m_Repeats.Handled(m_Now());
  return consumed;
}
