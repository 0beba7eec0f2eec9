// The slide show: stopped, running or paused, held in the slide timer and in
// the enabled state of the status panel pnlSlide (the slide-mode flag). Owns
// the timer's tick, the Slide menu commands and the pause toggle that Esc and
// the double clicks on the picture press.
#pragma once

#include <functional>

#include "viewer/Viewer.h"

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
  SlideShow(Viewer& viewer, ViewerElements& ui, ViewerState& state);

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
  ViewerElements& m_Ui;
  ViewerState& m_State;
  bool m_Busy = false;
  bool m_Loop = false;
  qint16 m_Time = 1;
  SlideShowState m_Mode = SlideShowState::Stopped;
  std::function<void(bool)> m_OnRunning;
};
