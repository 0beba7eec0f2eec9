// SPDX-License-Identifier: GPL-3.0-or-later
// The X server's own screen saver, through the MIT-SCREEN-SAVER extension of
// the display the application runs on. Kept apart from the rest so that the
// X headers' macros reach no other file.
#pragma once

// Suspends (true) or resumes (false) the X server's screen saver for this
// client. The server drives DPMS power saving from the same timer, so that
// stops too; a suspension ends by itself when the client's connection
// closes, so a crash never leaves the screen awake. Returns whether the
// request went to a server: false on a platform without an X display
// (offscreen, Wayland) or on a server without the extension (version 1.1),
// where nothing is sent and nothing is said.
bool SuspendXScreenSaver(bool suspend);
