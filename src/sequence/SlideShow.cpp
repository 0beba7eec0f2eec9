// SPDX-License-Identifier: GPL-3.0-or-later
#include "sequence/SlideShow.h"

#include <QPushButton>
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

SlideShow::SlideShow(Viewer& viewer, FileList& files, QWidget* parent)
    : m_Viewer(viewer), m_Files(files) {
  m_Button = new QPushButton(QStringLiteral("スライド"), parent);
  m_Button->setObjectName(QStringLiteral("cmdSlide"));
  m_Button->setFocusPolicy(Qt::NoFocus);
  // It is the window's cancel button: pressed by Esc and by code, never seen.
  m_Button->hide();
  m_Timer = new QTimer(parent);
  m_Timer->setObjectName(QStringLiteral("timSlide"));
}

bool SlideShow::SlideMode() const { return m_Mode != SlideShowState::Stopped; }

void SlideShow::SetSlideMode(bool start) {
  QTimer* timer = m_Timer;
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
  m_SlidePanel->setEnabled(SlideMode());
  m_Viewer.LockFolderPane(SlideMode());
  if (m_Mode == SlideShowState::Paused) {
    m_SlidePanel->setText(QStringLiteral("PAUSE"));
  } else {
    ShowInterval();
  }
  m_Viewer.Resize();
  if (m_OnRunning) m_OnRunning(timer->isActive());
}

void SlideShow::ShowInterval() { m_SlidePanel->setText(IntervalText(m_Time)); }

void SlideShow::timSlide_Timer() {
  if (m_Busy) return;
  m_Busy = true;
  FileList* files = &m_Files;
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
  if (command && m_Viewer.ItemEnabled(MenuId::Slide, index)) {
    switch (*command) {
      case Command::Start:
        SetSlideMode(true);
        break;
      case Command::Stop:
        SetSlideMode(false);
        break;
      case Command::Loop: {
        m_Loop = !m_Viewer.ItemChecked(Command::Loop);
        m_Viewer.SetItemChecked(Command::Loop, m_Loop);
        m_Viewer.SetButtonChecked(Command::Loop, m_Loop);
        break;
      }
      case Command::Interval:
        m_Time = FrmSet::ShowEx(m_Button->window(), m_Time);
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
