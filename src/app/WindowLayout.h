// SPDX-License-Identifier: GPL-3.0-or-later
// The window's layout rule as a plain function: where the band bar, folder
// pane, picture frame, page bar and status bar go in the inner area, given
// which bars are visible. The folder pane keeps its width; a region that does
// not fit (the window too small) is left out, so its element keeps its last
// good place.
#pragma once

#include <QRect>
#include <QSize>
#include <optional>

struct LayoutInput {
  QSize inner;  // the window's inner area, in pixels
  bool bandVisible = true;
  int bandHeight = 0;
  bool pageVisible = true;
  int pageHeight = 0;
  bool statusVisible = true;
  int statusHeight = 0;
  int paneWidth = 0;
};

struct LayoutResult {
  QRect band;    // along the top edge, full width
  QRect page;    // above the status bar
  QRect status;  // always lowest
  std::optional<QRect> pane;
  std::optional<QRect> frame;
};

LayoutResult ComputeLayout(const LayoutInput& in);
