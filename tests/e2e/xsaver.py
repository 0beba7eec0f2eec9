# SPDX-License-Identifier: GPL-3.0-or-later
# The X server's own screen saver, for the end-to-end tests: sets its timeout and tells whether
# it is on (the screen blanked) at this moment. Needs only python3, libX11 and libXss (which the
# program itself links) through ctypes.
# Usage: python3 xsaver.py timeout <seconds>   the saver comes on after that much idle time
#        python3 xsaver.py state               prints on, off or disabled
import ctypes
import ctypes.util
import os
import sys

import xlib as X11

STATES = {0: "off", 1: "on", 3: "disabled"}  # ScreenSaverOff, ScreenSaverOn, ScreenSaverDisabled


class XScreenSaverInfo(ctypes.Structure):
    _fields_ = [
        ("window", ctypes.c_ulong),
        ("state", ctypes.c_int),
        ("kind", ctypes.c_int),
        ("til_or_since", ctypes.c_ulong),
        ("idle", ctypes.c_ulong),
        ("event_mask", ctypes.c_ulong),
    ]


def main():
    x = X11.load()
    x.XSetScreenSaver.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_int]
    display = x.XOpenDisplay(os.environ["DISPLAY"].encode())
    if not display:
        sys.exit("cannot open display")
    try:
        if sys.argv[1] == "timeout":
            # Blanking preferred, exposures allowed: the server's own defaults (2).
            x.XSetScreenSaver(display, int(sys.argv[2]), 0, 2, 2)
            x.XSync(display, 0)
            return
        xss = ctypes.CDLL(ctypes.util.find_library("Xss") or "libXss.so.1")
        xss.XScreenSaverQueryInfo.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                              ctypes.POINTER(XScreenSaverInfo)]
        info = XScreenSaverInfo()
        if not xss.XScreenSaverQueryInfo(display, x.XDefaultRootWindow(display),
                                         ctypes.byref(info)):
            sys.exit("the server has no MIT-SCREEN-SAVER extension")
        print(STATES.get(info.state, str(info.state)))
    finally:
        x.XCloseDisplay(display)


main()
