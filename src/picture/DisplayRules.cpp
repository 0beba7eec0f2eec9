// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/DisplayRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "components/Rounding.h"

// The fit rule: the ratio along the area's shorter outer side is tried first; the other ratio
// replaces it only when the picture's other side, scaled and narrowed to single precision as the
// image element keeps it, would stick out of the area.
static double FitScale(QSizeF frameOuter, QSizeF frameInner, QSizeF picture) {
  // A border wider than the area leaves no drawing area rather than a negative one.
  const double innerWidth = std::max(0.0, frameInner.width());
  const double innerHeight = std::max(0.0, frameInner.height());
  double scale = 0.0;
  if (frameOuter.width() < frameOuter.height()) {
    scale = innerWidth / picture.width();
    if (static_cast<double>(ToSingle(picture.height() * scale)) > innerHeight) {
      scale = innerHeight / picture.height();
    }
  } else {
    scale = innerHeight / picture.height();
    if (static_cast<double>(ToSingle(picture.width() * scale)) > innerWidth) {
      scale = innerWidth / picture.width();
    }
  }
  return scale;
}

double ChooseScale(ViewMode view, QSizeF frameOuter, QSizeF frameInner, QSizeF picture,
                   bool hasPicture, int sliderValue) {
  switch (view) {
    case ViewMode::Original:
      return 1.0;
    case ViewMode::Scale:
      return static_cast<double>(sliderValue) / 100.0;
    case ViewMode::Fit:
      // Without a picture the holder is 0 x 0; no division by its size is attempted.
      if (!hasPicture || !(picture.width() > 0.0) || !(picture.height() > 0.0)) {
        return 0.0;
      }
      return FitScale(frameOuter, frameInner, picture);
    default:
      return 0.0;
  }
}

int ShownPercent(double scale) {
  const double percent = std::floor(scale * 100.0);
  if (!std::isfinite(percent) || percent <= 0) return 0;
  return percent >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                    : static_cast<int>(percent);
}

std::optional<int> ZoomedPercent(int fromPercent, int steps) {
  const long long wanted =
      static_cast<long long>(fromPercent) + static_cast<long long>(steps) * kScaleStepPercent;
  const int to =
      static_cast<int>(std::clamp<long long>(wanted, kScaleMinPercent, kScaleMaxPercent));
  if (to == fromPercent || (steps > 0 && to < fromPercent) || (steps < 0 && to > fromPercent)) {
    return std::nullopt;
  }
  return to;
}

QString ScaleText(double scale) {
  const double percent = std::floor(scale * 100.0);
  if (!std::isfinite(percent)) {
    return QStringLiteral("0%");
  }
  // Adding 0.0 turns a negative zero into a plain zero, so no "-0%" can appear.
  return QString::number(percent + 0.0, 'f', 0) + QLatin1Char('%');
}

static int ScaledSide(int side, double scale) {
  const float product = ToSingle(static_cast<double>(side) * scale);
  return std::max(0, RoundHalfEven(static_cast<double>(product)));
}

QSize ScaledSize(QSize picture, double scale) {
  return QSize(ScaledSide(picture.width(), scale), ScaledSide(picture.height(), scale));
}

QString PageText(int index, int count) {
  return QStringLiteral("%1/%2ページ").arg(static_cast<long long>(index) + 1).arg(count);
}

QPoint CentredTextPos(QSize area, QSize text) {
  return QPoint(CentreOffset(area.width(), text.width()),
                CentreOffset(area.height(), text.height()));
}

int PageFillWidth(int barWidth, int index, int count) {
  if (count <= 0 || barWidth <= 0) {
    return 0;
  }
  const long long filled =
      std::clamp(static_cast<long long>(index) + 1, 0LL, static_cast<long long>(count));
  if (filled == count) {
    return barWidth;
  }
  return RoundHalfEven(static_cast<double>(barWidth) * static_cast<double>(filled) /
                       static_cast<double>(count));
}
