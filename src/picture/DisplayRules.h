// SPDX-License-Identifier: GPL-3.0-or-later
// DisplayRules owns the numeric rules of the picture display: the scale chosen for each view
// mode, the size of the scaled picture, the scale text of the status bar, and the page bar's
// text, fill and text placement. All lengths are device-independent pixels. Plain functions of
// their arguments; they may use components/Rounding and components/ViewMode and nothing else of
// the program.
#pragma once

#include <QPoint>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <optional>

#include "components/ViewMode.h"

// Scale factor for a view mode. frameOuter and frameInner are the picture area's size with and
// without its border, picture the picture's own size. Original gives 1, Scale sliderValue / 100,
// Fit the smaller of the two inner/picture ratios, where the area's outer shape decides which
// ratio is tried first (the order matters when the two are equal or nearly so). Fit without a
// picture, or with a picture of no area, gives 0.
double ChooseScale(ViewMode view, QSizeF frameOuter, QSizeF frameInner, QSizeF picture,
                   bool hasPicture, int sliderValue);

// Scale in percent for the status bar: scale x 100 in double precision, rounded down, then "%".
// 0.29 gives "28%" because 0.29 x 100 lies just below 29.
QString ScaleText(double scale);

// The scale slider's range and its large step, in percent: what the zoom keys and Ctrl+wheel
// move by.
inline constexpr int kScaleMinPercent = 10;
inline constexpr int kScaleMaxPercent = 500;
inline constexpr int kScaleStepPercent = 10;

// The scale in percent as the status bar shows it (rounded down); 0 for no finite scale.
int ShownPercent(double scale);

// The slider's value that `steps` zoom steps (positive larger, negative smaller) give from the
// scale `fromPercent`: kScaleStepPercent each, kept within the slider's range. A step never goes
// the other way (zooming in from above the range, or out from below it, stays put); no value when
// the scale would not change.
std::optional<int> ZoomedPercent(int fromPercent, int steps);

// Size of the picture shown at a scale: each side is the product narrowed to single precision
// (as the image element's size is kept) and then rounded to whole pixels, halves to even.
// Never negative.
QSize ScaledSize(QSize picture, double scale);

// Page bar text, e.g. "3/10ページ" for index 2 of 10.
QString PageText(int index, int count);

// Top-left position that centres a text of size `text` in an area of size `area`; negative when
// the text is the larger, so it is cut off evenly on both sides.
QPoint CentredTextPos(QSize area, QSize text);

// Width in pixels of the filled part of the page bar: the left (index + 1) / count of the bar,
// rounded to the nearest pixel (halves to even); the whole bar for the last picture, nothing
// when there is no entry.
int PageFillWidth(int barWidth, int index, int count);
