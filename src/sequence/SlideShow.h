// SPDX-License-Identifier: GPL-3.0-or-later
// The slide show: stopped, running or paused (its mode, shown greyed or not
// in the status panel pnlSlide). Owns the slide timer timSlide and its tick
// with the busy guard, the loop flag and the interval, the Slide menu
// commands and the pause toggle cmdSlide that Esc and the double clicks on
// the picture press. It steps the sequence's file list.
#pragma once

#include <functional>

#include "viewer/Viewer.h"

class FileList;
class QPushButton;
class QTimer;
class QWidget;
class StatusPanel;

// Timer period for an interval of 0 seconds, in milliseconds: the fastest
// slide show still leaves time to look at each picture.
inline constexpr int kSlideZeroPeriodMs = 300;
// Milliseconds per second of the slide interval.
inline constexpr int kMsPerSecond = 1000;

// The timer period in milliseconds for an interval in seconds: the interval
// times 1000, and kSlideZeroPeriodMs for 0.
int SlidePeriodMs(int seconds);

// Stopped: no show. Running: the timer ticks. Paused: the show is on, the
// timer stopped.
enum class SlideShowState { Stopped, Running, Paused };

class SlideShow {
 public:
  // Creates the timer and the hidden button cmdSlide as children of `parent`
  // (which must not be null and owns them); the show steps `files`.
  SlideShow(Viewer& viewer, FileList& files, QWidget* parent);

  // The elements, for the window to wire and for tests.
  QTimer* Timer() const { return m_Timer; }
  QPushButton* SlideButton() const { return m_Button; }

  // True while a show runs or is paused (the slide-mode flag).
  bool SlideMode() const;
  SlideShowState ShowState() const { return m_Mode; }
  // True while the timer's handler runs (a tick that comes then is skipped).
  bool Busy() const { return m_Busy; }
  // Whether the show starts again after the last picture (the Loop command).
  bool Loop() const { return m_Loop; }
  void SetLoop(bool loop) { m_Loop = loop; }
  // The interval in seconds, 0 to 60 (the Interval command); a running show
  // takes a new one at its next start.
  qint16 Interval() const { return m_Time; }
  void SetInterval(qint16 seconds) { m_Time = seconds; }
  // The status panel that shows the interval or "PAUSE" (pnlSlide).
  StatusPanel* SlidePanel() const { return m_SlidePanel; }
  void SetSlidePanel(StatusPanel* panel) { m_SlidePanel = panel; }
  // true starts the show, or toggles running and paused when it is on;
  // false stops it.
  void SetSlideMode(bool start);
  void timSlide_Timer();
  void mnuS_Click(int index);
  void cmdSlide_Click();
  // Called at the end of every SetSlideMode with whether the timer runs.
  void SetRunningHook(std::function<void(bool running)> hook) { m_OnRunning = std::move(hook); }

 private:
  void ShowInterval();

  Viewer& m_Viewer;
  FileList& m_Files;
  QTimer* m_Timer = nullptr;
  QPushButton* m_Button = nullptr;
  bool m_Busy = false;
  bool m_Loop = false;
  qint16 m_Time = 1;
  StatusPanel* m_SlidePanel = nullptr;
  SlideShowState m_Mode = SlideShowState::Stopped;
  std::function<void(bool)> m_OnRunning;
};
