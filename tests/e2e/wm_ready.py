# SPDX-License-Identifier: GPL-3.0-or-later
# Waits until the window manager answers a request, that is, until its event loop runs.
#
# Openbox owns the screen (_NET_SUPPORTING_WM_CHECK is set) well before it has finished starting.
# A window mapped in that gap may have its map request read during start-up and then left
# unhandled while openbox sleeps waiting for the next event: the window stays unmapped until
# something else happens on the display. So a test must not map a window before openbox has
# answered something, and asking is itself the event that wakes it.
#
# The request is _NET_REQUEST_FRAME_EXTENTS for a window of our own that is never mapped; the
# window manager answers by setting _NET_FRAME_EXTENTS on it. The request is sent again every
# RESEND seconds until the answer comes. Needs only python3 and libX11 through ctypes.
# Usage: python3 wm_ready.py <timeout-seconds>
import ctypes
import sys
import time

import xlib as X11
from xlib import CLIENT_MESSAGE, XEvent

SUBSTRUCTURE_NOTIFY = 1 << 19
SUBSTRUCTURE_REDIRECT = 1 << 20
RESEND = 0.25  # seconds between two requests
POLL = 0.02  # seconds between two looks at the answer


def has_property(xlib, display, window, atom):
    actual_type = ctypes.c_ulong()
    actual_format = ctypes.c_int()
    items = ctypes.c_ulong()
    after = ctypes.c_ulong()
    data = ctypes.c_void_p()
    status = xlib.XGetWindowProperty(display, window, atom, 0, 4, 0, 0,  # AnyPropertyType
                                     ctypes.byref(actual_type), ctypes.byref(actual_format),
                                     ctypes.byref(items), ctypes.byref(after),
                                     ctypes.byref(data))
    if data:
        xlib.XFree(data)
    return status == 0 and actual_type.value != 0


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: wm_ready.py <timeout-seconds>")
    deadline = time.monotonic() + float(sys.argv[1])
    xlib = X11.load()
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("wm_ready.py: cannot open the display")
    root = xlib.XDefaultRootWindow(display)
    probe = xlib.XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0)
    request = xlib.XInternAtom(display, b"_NET_REQUEST_FRAME_EXTENTS", 0)
    answer = xlib.XInternAtom(display, b"_NET_FRAME_EXTENTS", 0)
    ready = False
    next_send = 0.0
    while True:
        now = time.monotonic()
        if now >= next_send:
            event = XEvent()
            event.xclient.type = CLIENT_MESSAGE
            event.xclient.window = probe
            event.xclient.message_type = request
            event.xclient.format = 32
            xlib.XSendEvent(display, root, 0, SUBSTRUCTURE_NOTIFY | SUBSTRUCTURE_REDIRECT,
                            ctypes.byref(event))
            xlib.XSync(display, 0)
            next_send = now + RESEND
        if has_property(xlib, display, probe, answer):
            ready = True
            break
        if now >= deadline:
            break
        time.sleep(POLL)
    xlib.XDestroyWindow(display, probe)
    xlib.XSync(display, 0)
    xlib.XCloseDisplay(display)
    if not ready:
        sys.exit("wm_ready.py: the window manager did not answer")


if __name__ == "__main__":
    main()
