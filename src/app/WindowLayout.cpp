// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowLayout.h"

// Stacks the bars from both edges and gives the height left between them to pane and frame. A
// hidden bar still gets a rectangle but takes no height.
LayoutResult ComputeLayout(const LayoutInput& in) {
  LayoutResult out;
  const int width = in.inner.width();
  const int height = in.inner.height();
  const int top = in.bandVisible ? in.bandHeight : 0;
  int bottom = 0;
  if (in.pageVisible) bottom += in.pageHeight;
  if (in.statusVisible) bottom += in.statusHeight;

  out.band = QRect(0, 0, width, in.bandHeight);
  out.status = QRect(0, height - in.statusHeight, width, in.statusHeight);
  const int statusTop = in.statusVisible ? height - in.statusHeight : height;
  out.page = QRect(0, statusTop - in.pageHeight, width, in.pageHeight);

  // With 481 x 396 inside, a 30 pixel band and two lower bars of 25, 316 remain; zero still counts
  // as fitting.
  const int middle = height - top - bottom;
  if (middle >= 0) {
    out.pane = QRect(0, top, in.paneWidth, middle);
    if (width - in.paneWidth >= 0) {
      out.frame = QRect(in.paneWidth, top, width - in.paneWidth, middle);
    }
  }
  return out;
}
