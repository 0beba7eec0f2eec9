# SPDX-License-Identifier: GPL-3.0-or-later
# Whether the mouse pointer shows on the screen at this moment: prints "shown" or "hidden" (a
# cursor image with no pixel that is not fully transparent), as the X server's XFIXES extension
# gives the current cursor. Needs only python3, libX11 and libXfixes through ctypes.
# Usage: python3 xcursor.py
import ctypes
import ctypes.util
import os
import sys

import xlib as X11


class XFixesCursorImage(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_short),
        ("y", ctypes.c_short),
        ("width", ctypes.c_ushort),
        ("height", ctypes.c_ushort),
        ("xhot", ctypes.c_ushort),
        ("yhot", ctypes.c_ushort),
        ("cursor_serial", ctypes.c_ulong),
        ("pixels", ctypes.POINTER(ctypes.c_ulong)),  # ARGB, one unsigned long each
        ("atom", ctypes.c_ulong),
        ("name", ctypes.c_char_p),
    ]


def main():
    x = X11.load()
    fixes = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")
    fixes.XFixesGetCursorImage.restype = ctypes.POINTER(XFixesCursorImage)
    fixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(os.environ["DISPLAY"].encode())
    if not display:
        sys.exit("cannot open display")
    try:
        image = fixes.XFixesGetCursorImage(display)
        if not image:
            sys.exit("the server gives no cursor image (XFIXES)")
        cursor = image.contents
        count = cursor.width * cursor.height
        shown = any((cursor.pixels[i] >> 24) & 0xFF for i in range(count))
        x.XFree(image)
        print("shown" if shown else "hidden")
    finally:
        x.XCloseDisplay(display)


main()
