# SPDX-License-Identifier: GPL-3.0-or-later
# Waits until a program has handled every X event that reached its window before this call.
#
# The window is sent _NET_WM_PING, which the program answers from its event loop by sending the
# message back to the root window. Its X events (keys, clicks, this message) are read in the order
# the X server delivered them, so the answer comes only once the keys sent earlier were read.
# Qt hands the keys read in one pass of its loop to the widgets right after that pass; a second
# ping therefore is answered only after they were handled, together with what they posted for
# later. A window that is gone meanwhile (closed by the keys) needs no wait: exit status 0 as well.
# Needs only python3 and libX11 through ctypes.
# Usage: python3 wm_ping.py <window-id> <timeout-seconds>   exit status 1 on time-out
import ctypes
import os
import sys
import time

import xlib as X11
from xlib import CLIENT_MESSAGE, ERROR_HANDLER, XEvent

STRUCTURE_NOTIFY = 1 << 17
BAD_WINDOW = 3
POLL = 0.005  # seconds between two looks for the answer
ROUNDS = 2

errors = []


@ERROR_HANDLER
def on_error(_display, error):
    errors.append(error.contents.error_code)
    return 0


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: wm_ping.py <window-id> <timeout-seconds>")
    window = int(sys.argv[1], 0)
    deadline = time.monotonic() + float(sys.argv[2])
    xlib = X11.load()

    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("wm_ping.py: cannot open the display")
    xlib.XSetErrorHandler(on_error)
    root = xlib.XDefaultRootWindow(display)
    protocols = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
    ping = xlib.XInternAtom(display, b"_NET_WM_PING", 0)
    # The answer goes to the root window, for the clients that listen to its structure (Qt's
    # event mask) or redirect its substructure (the window manager).
    xlib.XSelectInput(display, root, STRUCTURE_NOTIFY)
    stamp = (os.getpid() << 8) & 0x7FFFFFFF
    for round_ in range(ROUNDS):
        mark = stamp + round_ + 1
        event = XEvent()
        event.xclient.type = CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = protocols
        event.xclient.format = 32
        event.xclient.data[0] = ping
        event.xclient.data[1] = mark  # the time stamp marks our own ping
        event.xclient.data[2] = window
        # With an empty event mask the message goes to the client that created the window.
        xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        xlib.XSync(display, 0)
        if BAD_WINDOW in errors:
            return 0  # the window is gone
        answered = False
        while not answered:
            while xlib.XPending(display):
                got = XEvent()
                xlib.XNextEvent(display, ctypes.byref(got))
                c = got.xclient
                if (c.type == CLIENT_MESSAGE and c.message_type == protocols
                        and c.data[0] == ping and c.data[1] == mark and c.data[2] == window):
                    answered = True
            if answered:
                break
            if time.monotonic() > deadline:
                return 1
            # Keys that closed the window, or ended the program, leave no one to answer.
            attributes = ctypes.create_string_buffer(256)  # room for XWindowAttributes
            xlib.XGetWindowAttributes(display, window, attributes)
            xlib.XSync(display, 0)
            if BAD_WINDOW in errors:
                return 0
            time.sleep(POLL)
    xlib.XCloseDisplay(display)
    return 0


if __name__ == "__main__":
    sys.exit(main())
