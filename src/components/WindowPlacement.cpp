/*
 * Converts a window placement to and from one line of text, and tests whether a placement read
 * back would still be visible on the present screens.
 */
#include "components/WindowPlacement.h"

#include <QStringList>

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
    // One bad field rejects the whole text, so no half-read placement gets out. Negative positions
    // pass, as a screen may lie left of or above the origin.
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
    // Each screen is judged alone: 30 pixels of width on each of two screens do not add up to the
    // required 48.
    const QRect shown = window.intersected(screen);
    if (shown.width() >= kPlacementMinVisible && shown.height() >= kPlacementMinVisible) {
      return true;
    }
  }
  return false;
}
