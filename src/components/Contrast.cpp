// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/Contrast.h"

#include <algorithm>
#include <cmath>

// Computes contrast from linear-light luminance and shifts a colour until it is readable:
// WithContrast tests each Mix through ContrastRatio, which rests on RelativeLuminance.
double RelativeLuminance(const QColor& color) {
  auto linear = [](double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
         0.0722 * linear(color.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter; black and white
  // give 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Mix(const QColor& a, const QColor& b, double weight) {
  return QColor::fromRgbF(static_cast<float>(a.redF() * weight + b.redF() * (1 - weight)),
                          static_cast<float>(a.greenF() * weight + b.greenF() * (1 - weight)),
                          static_cast<float>(a.blueF() * weight + b.blueF() * (1 - weight)));
}

QColor WithContrast(const QColor& color, std::initializer_list<QColor> others, const QColor& away,
                    double wanted) {
  const auto least = [&others](const QColor& c) {
    // Starts at the highest possible ratio, which is also the result when there are no others.
    double ratio = 21;
    for (const QColor& other : others) ratio = std::min(ratio, ContrastRatio(c, other));
    return ratio;
  };
  constexpr int kSteps = 64;
  QColor moved = color;
  for (int step = 1; step <= kSteps && least(moved) < wanted; ++step) {
    // Mixes from the original colour, so steps do not compound: step 16 is a quarter of the way.
    moved = Mix(away, color, static_cast<double>(step) / kSteps);
  }
  return moved;
}
