// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/Rounding.h"

#include <cfloat>
#include <cmath>
#include <limits>

int RoundHalfEven(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  // std::nearbyint follows the current rounding mode, which is round-to-nearest-even unless a
  // caller changed it; do the tie-breaking by hand so the result never depends on that mode.
  double whole = std::floor(value);
  const double fraction = value - whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) {
    whole += 1.0;
  }
  constexpr double kMin = static_cast<double>(std::numeric_limits<int>::min());
  constexpr double kMax = static_cast<double>(std::numeric_limits<int>::max());
  if (whole <= kMin) {
    return std::numeric_limits<int>::min();
  }
  if (whole >= kMax) {
    return std::numeric_limits<int>::max();
  }
  return static_cast<int>(whole);
}

int HalveTowardZero(int value) {
  // C++ integer division truncates toward zero.
  return value / 2;
}

int CentreOffset(int outerSize, int innerSize) {
  // The difference is taken in 64 bits so extreme sizes cannot overflow; the half of any int
  // difference fits an int again.
  const long long difference = static_cast<long long>(outerSize) - innerSize;
  return static_cast<int>(difference / 2);
}

int CentreOffset(double outerSize, double innerSize) {
  return HalveTowardZero(RoundHalfEven(outerSize - innerSize));
}

int CentreOffset(int ownerPos, int ownerSize, int dialogSize) {
  const long long position = static_cast<long long>(ownerPos) + CentreOffset(ownerSize, dialogSize);
  if (position > std::numeric_limits<int>::max()) {
    return std::numeric_limits<int>::max();
  }
  if (position < std::numeric_limits<int>::min()) {
    return std::numeric_limits<int>::min();
  }
  return static_cast<int>(position);
}

float ToSingle(double value) {
  // A plain cast of a double beyond the float range is undefined behaviour. Under IEEE rounding
  // to nearest, magnitudes up to FLT_MAX plus half its last step still round to FLT_MAX, and
  // anything from there on (the tie included, as FLT_MAX is odd) becomes an infinity.
  static const double kOverflow = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
  const double magnitude = std::fabs(value);
  if (magnitude >= kOverflow) {
    return std::signbit(value) ? -std::numeric_limits<float>::infinity()
                               : std::numeric_limits<float>::infinity();
  }
  if (magnitude > static_cast<double>(FLT_MAX)) {
    return std::signbit(value) ? -FLT_MAX : FLT_MAX;
  }
  return static_cast<float>(value);
}
