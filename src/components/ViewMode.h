// SPDX-License-Identifier: GPL-3.0-or-later
// The view modes of the picture area, each numbered as the "View" setting
// saves it. The one definition of those numbers: the settings, the picture
// side's scale choice and the View command all go by this enum.
#pragma once

enum class ViewMode : int {
  Original = 0,  // the picture at its own size
  Fit = 1,       // the whole picture fitted into the picture area
  Scale = 2,     // the scale set on the scale slider, in percent
};

// The saved numbers run from Original's to this mode's.
inline constexpr ViewMode kLastViewMode = ViewMode::Scale;

// The number a mode is saved as.
constexpr int ViewNumber(ViewMode mode) { return static_cast<int>(mode); }
// The mode a saved number names; Original for a number that names none.
constexpr ViewMode ViewModeOfNumber(int number) {
  return number >= ViewNumber(ViewMode::Original) && number <= ViewNumber(kLastViewMode)
             ? static_cast<ViewMode>(number)
             : ViewMode::Original;
}
