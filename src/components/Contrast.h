// Colour contrast as readability guidelines define it, for the colours the
// program picks to stay readable whatever the desktop's palette.
#pragma once

#include <QColor>

// Relative luminance of a colour (0 black to 1 white, linear light) and the
// contrast ratio of two colours (1 to 21).
double RelativeLuminance(const QColor& color);
double ContrastRatio(const QColor& a, const QColor& b);
