# SPDX-License-Identifier: GPL-3.0-or-later
# Sends WM_DELETE_WINDOW to an X window, as a window manager does when the window's close box is
# clicked, so the program gets its ordinary close request (a destroy or kill would skip it).
# Works with or without a window manager. Needs only python3 and libX11 through ctypes.
# Usage: python3 wm_delete.py <window-id>   (decimal or 0x hex)
import ctypes
import sys

import xlib as X11
from xlib import CLIENT_MESSAGE, XEvent


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: wm_delete.py <window-id>")
    window = int(sys.argv[1], 0)
    xlib = X11.load()
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("wm_delete.py: cannot open the display")
    event = XEvent()
    event.xclient.type = CLIENT_MESSAGE
    event.xclient.window = window
    event.xclient.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.xclient.data[1] = 0  # CurrentTime
    # With an empty event mask the message goes to the client that created the window.
    sent = xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    xlib.XSync(display, 0)
    xlib.XCloseDisplay(display)
    if not sent:
        sys.exit("wm_delete.py: the message could not be sent")


if __name__ == "__main__":
    main()
