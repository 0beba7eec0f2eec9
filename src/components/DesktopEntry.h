// SPDX-License-Identifier: GPL-3.0-or-later
// The program's desktop entry, org.orvex.Orvex.desktop: the name the window
// gives the desktop (X11 class, Wayland app id) so that docks and task bars
// pair the window with the entry's icon and launcher.
#pragma once

// The entry's file name without ".desktop"; also the AppStream id.
inline constexpr char kDesktopFileName[] = "org.orvex.Orvex";

// Names the entry on the application (the Wayland app id; on X11 the class
// is the program's name, which the entry names as StartupWMClass). Call once
// the application exists, before any window shows.
void SetUpDesktopEntry();
