// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/KeyRepeatGate.h"

bool KeyRepeatGate::IsStale(qint64 now, quint64 stamp, bool autoRepeat) {
  if (stamp == 0) return false;
  const qint64 lag = now - static_cast<qint64>(stamp);
  const bool jumped =
      m_HaveOffset && (stamp < m_LastStamp ||
                       static_cast<qint64>(stamp - m_LastStamp) - (now - m_LastNow) > kClockJumpMs);
  m_LastStamp = stamp;
  m_LastNow = now;
  if (!autoRepeat || !m_HaveOffset || jumped) {
    // A new press (or a clock that jumped): it sets the clocks' difference.
    // Should the press itself have waited, the difference is too large and
    // the gate drops less, never more, until a faster repeat corrects it.
    m_Offset = lag;
    m_HaveOffset = true;
    return false;
  }
  if (lag < m_Offset) m_Offset = lag;
  // When this repeat would have reached us had nothing been in the way.
  const qint64 sent = static_cast<qint64>(stamp) + m_Offset;
  if (m_HaveBusy && sent < m_BusyUntil) return true;
  return now - sent > kMaxQueueWaitMs;
}

void KeyRepeatGate::Handled(qint64 now) {
  m_BusyUntil = now;
  m_HaveBusy = true;
}
