#include "sequence/SlideShow.h"

#include <QAction>
#include <QMainWindow>
#include <QTimer>
#include <algorithm>

#include "components/StatusBar.h"
#include "sequence/FileList.h"
#include "sequence/FrmSet.h"
#include "sequence/IntervalRules.h"

int SlidePeriodMs(int seconds) {
  // The interval is kept in 0 to 60; a value from elsewhere is brought in
  // rather than handed to the timer as a negative or overlong period.
  seconds = std::clamp<int>(seconds, kIntervalMinSeconds, kIntervalMaxSeconds);
  return seconds == 0 ? kSlideZeroPeriodMs : seconds * kMsPerSecond;
}

SlideShow::SlideShow(Viewer& viewer, ViewerElements& ui, ViewerState& state)
    : m_Viewer(viewer), m_Ui(ui), m_State(state) {}

bool SlideShow::SlideMode() const { return m_Mode != SlideShowState::Stopped; }

void SlideShow::SetSlideMode(bool start) {
  QTimer* timer = m_Ui.timSlide;
  if (start) {
    if (m_Mode != SlideShowState::Stopped) {
      // Running becomes paused and paused running, with the same period.
      if (m_Mode == SlideShowState::Running) {
        timer->stop();
        m_Mode = SlideShowState::Paused;
      } else {
        timer->start();
        m_Mode = SlideShowState::Running;
      }
    } else {
      timer->start(SlidePeriodMs(m_Time));
      m_Mode = SlideShowState::Running;
    }
  } else {
    timer->stop();
    m_Mode = SlideShowState::Stopped;
  }
  // The panel shows the slide mode greyed while there is none.
  m_State.pnlSlide->setEnabled(SlideMode());
  m_Viewer.LockFolderPane(SlideMode());
  if (m_Mode == SlideShowState::Paused) {
    m_State.pnlSlide->setText(QStringLiteral("PAUSE"));
  } else {
    ShowInterval();
  }
  m_Viewer.Resize();
  if (m_OnRunning) m_OnRunning(timer->isActive());
}

void SlideShow::ShowInterval() { m_State.pnlSlide->setText(IntervalText(m_Time)); }

void SlideShow::timSlide_Timer() {
  if (m_Busy) return;
  m_Busy = true;
  FileList* files = m_Ui.lstFile;
  if (files->ListIndex() < files->ListCount() - 1) {
    files->SetListIndex(files->ListIndex() + 1);
  } else if (m_Loop) {
    files->SetListIndex(0);
  } else {
    SetSlideMode(false);
  }
  m_Busy = false;
  m_Viewer.RefreshCommands();
}

void SlideShow::mnuS_Click(int index) {
  const std::optional<Command> command = CommandAt(MenuId::Slide, index);
  if (command && ItemMayRun(m_Ui.mnuS, index)) {
    switch (*command) {
      case Command::Start:
        SetSlideMode(true);
        break;
      case Command::Stop:
        SetSlideMode(false);
        break;
      case Command::Loop: {
        QAction* repeat = m_Ui.Item(Command::Loop);
        repeat->setChecked(!repeat->isChecked());
        m_Loop = repeat->isChecked();
        m_Ui.Button(Command::Loop)->setChecked(m_Loop);
        break;
      }
      case Command::Interval:
        m_Time = FrmSet::ShowEx(m_Ui.frmOrvex, m_Time);
        ShowInterval();
        break;
      default:
        break;
    }
  }
  m_Viewer.RefreshCommands();
}

void SlideShow::cmdSlide_Click() {
  if (SlideMode()) SetSlideMode(true);
  m_Viewer.RefreshCommands();
}
