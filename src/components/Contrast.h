// SPDX-License-Identifier: GPL-3.0-or-later
// Colour contrast as readability guidelines define it, for the colours the
// program picks to stay readable whatever the desktop's palette.
#pragma once

#include <QColor>
#include <initializer_list>

// Relative luminance of a colour (0 black to 1 white, linear light) and the
// contrast ratio of two colours (1 to 21).
double RelativeLuminance(const QColor& color);
double ContrastRatio(const QColor& a, const QColor& b);

// Two colours mixed, `weight` of the first.
QColor Mix(const QColor& a, const QColor& b, double weight);
// `color` moved toward `away` by the least amount (in steps of 1/64 of the
// way) that gives it the wanted contrast against each of `others`; as far as
// `away` itself at most.
QColor WithContrast(const QColor& color, std::initializer_list<QColor> others, const QColor& away,
                    double wanted);
