// SPDX-License-Identifier: GPL-3.0-or-later
// IntervalRules owns the slide interval's range and its text: the clamp that brings any interval
// into 0 to 60 seconds and the "N秒" text shown for it. Plain functions, no widgets.
#pragma once

#include <QString>
#include <QtGlobal>

#include "components/Settings.h"  // the interval's range, kIntervalMinSeconds to kIntervalMaxSeconds

// Brings an interval into range: above the maximum it becomes the maximum, then below the
// minimum it becomes the minimum.
qint16 ClampInterval(qint16 seconds);

// The interval as decimal digits followed by "秒" (seconds), e.g. "5秒".
QString IntervalText(int seconds);
