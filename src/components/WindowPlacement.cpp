// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/WindowPlacement.h"

#include <QStringList>
#include <algorithm>

// Turns a window placement into settings text and back, and works out where a restored window can
// go on the present screens. ParsePlacement expects the five fields in the order FormatPlacement
// writes them. PlacementFits and LandingArea measure the overlap with each screen, and
// FitPlacement moves and shrinks the window into a given area, one axis at a time through FitSpan.
QString FormatPlacement(const WindowPlacement& p) {
  return QStringLiteral("%1 %2 %3 %4 %5")
      .arg(p.position.x())
      .arg(p.position.y())
      .arg(p.size.width())
      .arg(p.size.height())
      .arg(p.maximised ? 1 : 0);
}

std::optional<WindowPlacement> ParsePlacement(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (parts.size() != 5) return std::nullopt;
  int v[5];
  for (int i = 0; i < 5; ++i) {
    bool ok = false;
    v[i] = parts[i].toInt(&ok);
    if (!ok) return std::nullopt;
  }
  if (v[2] <= 0 || v[3] <= 0 || v[2] > kPlacementMaxExtent || v[3] > kPlacementMaxExtent) {
    return std::nullopt;
  }
  if (v[4] != 0 && v[4] != 1) return std::nullopt;
  return WindowPlacement{QPoint(v[0], v[1]), QSize(v[2], v[3]), v[4] == 1};
}

bool PlacementFits(const WindowPlacement& p, const QList<QRect>& screens) {
  const QRect window(p.position, p.size);
  for (const QRect& screen : screens) {
    const QRect shown = window.intersected(screen);
    // Each screen is judged alone; parts on two screens are not added up. With a screen starting
    // at x 0, an 800 wide window at x -760 shows 40 pixels and fails, at -752 it shows 48 and
    // passes this width test.
    if (shown.width() >= kPlacementMinVisible && shown.height() >= kPlacementMinVisible) {
      return true;
    }
  }
  return false;
}

QRect LandingArea(const WindowPlacement& p, const QList<QRect>& screens) {
  const QRect window(p.position, p.size);
  QRect best;
  qint64 bestShown = 0;
  for (const QRect& screen : screens) {
    const QRect shown = window.intersected(screen);
    const qint64 area = qint64(shown.width()) * shown.height();
    // The strict comparison keeps the first screen on a tie and leaves `best` empty when nothing
    // is shown.
    if (area > bestShown) {
      bestShown = area;
      best = screen;
    }
  }
  return best;
}

namespace {

struct Span {
  int start;
  int length;
};

// One axis of FitPlacement: the inside starts at `start` and is `length`
// long, with `before` and `after` of frame; the area runs from `low` for
// `room` pixels.
Span FitSpan(Span inside, int low, int room, int before, int after) {
  // At least 1, so that a frame wider than the room still leaves a positive length.
  const int most = std::max(1, room - before - after);
  Span fitted{inside.start, std::min(inside.length, most)};
  const int high = low + room;
  // With room 1920 from 0 and 8 of frame each side, a start of 1800 and length of 400 would end at
  // 2208, so the start becomes 1512. The low edge is checked afterwards and wins if both cannot be
  // met.
  if (fitted.start + fitted.length + after > high) fitted.start = high - after - fitted.length;
  if (fitted.start - before < low) fitted.start = low + before;
  return fitted;
}

}  // namespace

WindowPlacement FitPlacement(const WindowPlacement& p, const QRect& area, const QMargins& frame) {
  // LandingArea returns an empty rectangle when no screen shows the window; the placement then
  // stays as it was.
  if (area.isEmpty()) return p;
  const Span x = FitSpan({p.position.x(), p.size.width()}, area.x(), area.width(), frame.left(),
                         frame.right());
  const Span y = FitSpan({p.position.y(), p.size.height()}, area.y(), area.height(), frame.top(),
                         frame.bottom());
  return {QPoint(x.start, y.start), QSize(x.length, y.length), p.maximised};
}
