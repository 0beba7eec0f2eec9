#include "components/Rounding.h"
#include <cmath>
int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }
int HalveTowardZero(int v) { return v / 2; }
int CentreOffset(int o, int i) { return HalveTowardZero(RoundHalfEven(double(o) - i)); }
float ToSingle(double v) { return static_cast<float>(v); }
