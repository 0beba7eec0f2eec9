// SPDX-License-Identifier: GPL-3.0-or-later
#include "sequence/IntervalRules.h"

// Bounds and words the slide interval: 75 becomes 60, -3 becomes 0, while IntervalText prints its
// number unclamped.
qint16 ClampInterval(qint16 seconds) {
  qint16 value = seconds;
  if (value > kIntervalMaxSeconds) {
    value = kIntervalMaxSeconds;
  }
  if (value < kIntervalMinSeconds) {
    value = kIntervalMinSeconds;
  }
  return value;
}

QString IntervalText(int seconds) { return QString::number(seconds) + QStringLiteral("秒"); }
