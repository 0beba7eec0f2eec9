// SPDX-License-Identifier: GPL-3.0-or-later
// The gate that drops stale auto-repeated key presses. While an arrow key is
// held, the window system sends a repeat every few tens of milliseconds; when
// showing a picture takes longer than that, repeats pile up in the queue and
// would go on moving through the pictures long after the key is released.
// The gate compares the window system's time stamp of each press with our own
// clock and lets through only repeats that were sent after the previous
// press's handling had ended. It holds plain numbers and no widgets.
#pragma once

#include <QtGlobal>

class KeyRepeatGate {
 public:
  // A repeat that waited in the queue longer than this, in milliseconds, is
  // stale even when the gate was not told when the previous press ended (the
  // element with the focus handled it). About two repeat periods.
  static constexpr qint64 kMaxQueueWaitMs = 60;
  // The window system's clock is taken to have jumped (its 32-bit
  // milliseconds wrapped, the server was restarted) when a press carries a
  // stamp older than the press before it, or one that moved on by more than
  // this, in milliseconds, beyond what our own clock did meanwhile. The gate
  // then starts again from that press and drops nothing on it. A long wait
  // in the queue is no jump: queued repeats arrive faster than they were
  // sent, never slower.
  static constexpr qint64 kClockJumpMs = 10000;

  // Decides for one key press, seen at `now` on our clock (milliseconds),
  // stamped `stamp` by the window system (milliseconds, 0 when unknown),
  // whether it is a stale repeat to drop. A press that is no repeat, and any
  // press without a stamp, is never stale.
  bool IsStale(qint64 now, quint64 stamp, bool autoRepeat);
  // The handling of the last press that was let through ended at `now`.
  void Handled(qint64 now);

 private:
  // Smallest (our clock - stamp) seen since the last press that was no
  // repeat: the difference of the two clocks for a press taken at once. It
  // is measured afresh at every new press, so a slow drift between the
  // clocks never adds up.
  qint64 m_Offset = 0;
  bool m_HaveOffset = false;
  // Stamp and arrival, on our clock, of the last press seen (let through or
  // dropped), against which the next one tells a clock jump.
  quint64 m_LastStamp = 0;
  qint64 m_LastNow = 0;
  // When the handling of the last press let through ended, on our clock.
  qint64 m_BusyUntil = 0;
  bool m_HaveBusy = false;
};
