// SPDX-License-Identifier: GPL-3.0-or-later
// WindowPlacement: the main window's position, size and maximised state,
// kept from one run to the next under one more key of the settings file,
// "Window", as text: "x y width height maximised" (maximised 1 or 0; the
// place and size of the window's inside, without the frame, and for a
// maximised window those it returns to).
#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

inline constexpr char kWindowPlacementKey[] = "Window";

struct WindowPlacement {
  QPoint position;
  QSize size;
  bool maximised = false;
  bool operator==(const WindowPlacement&) const = default;
};

// Part of the window that must lie on one screen for a saved placement to be
// used, in pixels each way: enough to see and grab it.
inline constexpr int kPlacementMinVisible = 48;
// Largest width or height taken from the file, in pixels.
inline constexpr int kPlacementMaxExtent = 32767;

QString FormatPlacement(const WindowPlacement& placement);
// Empty for text that is not five whole numbers, or a size that is not
// positive or beyond kPlacementMaxExtent.
std::optional<WindowPlacement> ParsePlacement(const QString& text);
// True when at least kPlacementMinVisible x kPlacementMinVisible pixels of
// the window lie on one of the screens (their available areas).
bool PlacementFits(const WindowPlacement& placement, const QList<QRect>& screens);
// The available area of the screen that shows the most of the window; an
// empty rectangle when none shows any of it.
QRect LandingArea(const WindowPlacement& placement, const QList<QRect>& screens);
// The placement moved and shrunk as little as needed for the window with its
// frame (`frame`, around the inside) to lie inside `area`: each way, a window
// too large for the area takes the whole area, and one that fits keeps its
// place unless it hangs over an edge, when it moves in just far enough. The
// maximised flag is kept.
WindowPlacement FitPlacement(const WindowPlacement& placement, const QRect& area,
                             const QMargins& frame = {});
