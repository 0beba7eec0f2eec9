# SPDX-License-Identifier: GPL-3.0-or-later
# Measures how long a picture viewer takes from a key press to the next picture on screen, over
# a real X server, as a user sees it. Called by scripts/bench_step.sh for one viewer showing one
# folder of two pictures, a and b, with a on screen:
#
#   python3 step_probe.py <window-id> <next-key> <prev-key> <steps> <out.json> [label]
#
# Keys are X key names (Right, Left, n, p). Calibration first: the window's pixels are read from
# the screen (the root window, so what the X server shows, wherever the viewer draws) until they
# hold still, the next key is pressed and the screen read again until it holds still with b. The
# rows and columns where most pixels changed are the picture; a grid of points inside it where a
# and b differ most are the sample points, and their colours on each picture its signature.
# Pressing the previous key must bring a's signature back.
#
# Then, for each of <steps> rounds, the next key and then the previous key are pressed through
# the X test extension (press and release, as a keyboard does); the clock starts just before the
# press is sent and stops at the first read of the sample points that shows the other picture's
# signature (every sample point within a few levels). Between two presses the viewer is left
# alone for a moment, so that every press starts from an idle program. The reads are done about
# every half millisecond, each a round trip to the server (one short image per sample row).
#
# Needs python3 and libX11 and libXtst through ctypes (the shared module of the end-to-end tests).
import ctypes
import ctypes.util
import json
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import xlib as X11  # noqa: E402

Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF
SETTLE = 0.30  # seconds the screen must hold still to count as settled
IDLE = 0.25  # seconds between the end of one step and the next press
POLL = 0.0005  # seconds between two reads of the sample points
TIMEOUT = 20.0  # seconds a step may take before the run fails
TOLERANCE = 6  # levels a sample may differ from the signature by
GRID_COLUMNS = 9
GRID_ROWS = 7
MIN_SAMPLES = 12


class XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
    ]


def load():
    x = X11.load()
    x.XGetImage.restype = ctypes.POINTER(XImage)
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                            ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                               ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint),
                               ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint)]
    x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                        ctypes.c_int, ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                        ctypes.POINTER(ctypes.c_int),
                                        ctypes.POINTER(ctypes.c_ulong)]
    x.XStringToKeysym.restype = ctypes.c_ulong
    x.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x.XKeysymToKeycode.restype = ctypes.c_ubyte
    x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XFlush.argtypes = [ctypes.c_void_p]
    tst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
    tst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    return x, tst


class Screen:
    def __init__(self, window):
        self.x, self.tst = load()
        self.display = self.x.XOpenDisplay(None)
        if not self.display:
            sys.exit("step_probe.py: cannot open the display")
        self.root = self.x.XDefaultRootWindow(self.display)
        root = ctypes.c_ulong()
        gx, gy = ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        self.x.XGetGeometry(self.display, window, ctypes.byref(root), ctypes.byref(gx),
                            ctypes.byref(gy), ctypes.byref(w), ctypes.byref(h),
                            ctypes.byref(border), ctypes.byref(depth))
        ax, ay, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        self.x.XTranslateCoordinates(self.display, window, self.root, 0, 0, ctypes.byref(ax),
                                     ctypes.byref(ay), ctypes.byref(child))
        self.left, self.top, self.width, self.height = ax.value, ay.value, w.value, h.value

    def grab(self, x, y, w, h):
        """The screen's pixels in the rectangle (window coordinates), as rows of bytes BGRX."""
        image = self.x.XGetImage(self.display, self.root, self.left + x, self.top + y, w, h,
                                 ALL_PLANES, Z_PIXMAP)
        if not image:
            sys.exit("step_probe.py: cannot read the screen")
        im = image.contents
        if im.bits_per_pixel != 32:
            sys.exit("step_probe.py: the screen is not 32 bits a pixel")
        raw = ctypes.string_at(im.data, im.bytes_per_line * im.height)
        rows = [raw[r * im.bytes_per_line:r * im.bytes_per_line + 4 * w] for r in range(h)]
        self.x.XFree(im.data)
        self.x.XFree(image)
        return rows

    def window(self):
        return self.grab(0, 0, self.width, self.height)

    def settled(self, unlike=None):
        """The window's pixels once they held still for SETTLE seconds (and differ from unlike)."""
        deadline = time.monotonic() + TIMEOUT
        last = self.window()
        since = time.monotonic()
        while True:
            time.sleep(0.02)
            now = self.window()
            if now != last or now == unlike:
                last, since = now, time.monotonic()
            elif time.monotonic() - since >= SETTLE:
                return now
            if time.monotonic() > deadline:
                sys.exit("step_probe.py: the window does not settle on a new picture")

    def key(self, name):
        code = self.x.XKeysymToKeycode(self.display, self.x.XStringToKeysym(name.encode()))
        if code == 0:
            sys.exit(f"step_probe.py: no key {name}")
        self.tst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.tst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x.XFlush(self.display)


def pixel(rows, x, y):
    p = rows[y][4 * x:4 * x + 3]
    return (p[2], p[1], p[0])


def picture_rect(a, b, width, height):
    """The rectangle where most pixels differ between a and b: the picture, not the texts."""
    def differs(x, y):
        return a[y][4 * x:4 * x + 3] != b[y][4 * x:4 * x + 3]
    row_counts = [sum(differs(x, y) for x in range(0, width, 2)) for y in range(height)]
    top_count = max(row_counts)
    if top_count == 0:
        sys.exit("step_probe.py: the next key changed nothing on screen")
    y0, y1 = longest_run([c >= top_count // 2 for c in row_counts])
    col_counts = [sum(differs(x, y) for y in range(y0, y1, 2)) for x in range(width)]
    top_col = max(col_counts)
    x0, x1 = longest_run([c >= top_col // 2 for c in col_counts])
    return x0, y0, x1 - x0, y1 - y0


def longest_run(flags):
    """[start, end) of the longest run of true flags (a page bar or a status text that changed
    too lies apart from the picture)."""
    best, start = (0, 0), None
    for i, flag in enumerate(flags + [False]):
        if flag and start is None:
            start = i
        elif not flag and start is not None:
            if i - start > best[1] - best[0]:
                best = (start, i)
            start = None
    return best


def main():
    if len(sys.argv) not in (6, 7):
        sys.exit("usage: step_probe.py <window-id> <next-key> <prev-key> <steps> <out.json> [label]")
    window = int(sys.argv[1], 0)
    next_key, prev_key, steps, out = sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5]
    label = sys.argv[6] if len(sys.argv) == 7 else ""
    screen = Screen(window)

    # Calibration: a on screen, then b.
    shot_a = screen.settled()
    screen.key(next_key)
    shot_b = screen.settled(unlike=shot_a)
    rx, ry, rw, rh = picture_rect(shot_a, shot_b, screen.width, screen.height)
    if os.environ.get("STEP_PROBE_SHOTS"):
        # The two calibration screens as PPM pictures, for a look at what was measured.
        for name, shot in (("a", shot_a), ("b", shot_b)):
            path = f"{os.environ['STEP_PROBE_SHOTS']}-{name}.ppm"
            with open(path, "wb") as f:
                f.write(b"P6 %d %d 255\n" % (screen.width, screen.height))
                for row in shot:
                    rgb = bytearray(len(row) // 4 * 3)
                    rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
                    f.write(rgb)
    candidates = []
    for j in range(GRID_ROWS):
        y = ry + rh * (j + 1) // (GRID_ROWS + 1)
        for i in range(GRID_COLUMNS):
            x = rx + rw * (i + 1) // (GRID_COLUMNS + 1)
            pa, pb = pixel(shot_a, x, y), pixel(shot_b, x, y)
            candidates.append((sum(abs(u - v) for u, v in zip(pa, pb)), x, y, pa, pb))
    samples = [c for c in candidates if c[0] > 60]
    if len(samples) < MIN_SAMPLES:
        sys.exit(f"step_probe.py: a and b differ at only {len(samples)} sample points")
    sample_rows = sorted({y for _, _, y, _, _ in samples})
    sig = {"a": [s[3] for s in samples], "b": [s[4] for s in samples]}

    def shows(name):
        got = {y: screen.grab(0, y, screen.width, 1)[0] for y in sample_rows}
        for (_, x, y, _, _), want in zip(samples, sig[name]):
            p = got[y][4 * x:4 * x + 3]
            if (abs(p[2] - want[0]) > TOLERANCE or abs(p[1] - want[1]) > TOLERANCE
                    or abs(p[0] - want[2]) > TOLERANCE):
                return False
        return True

    def step(key, target):
        time.sleep(IDLE)
        start = time.perf_counter()
        screen.key(key)
        while not shows(target):
            if time.perf_counter() - start > TIMEOUT:
                sys.exit(f"step_probe.py: picture {target} did not appear after {key}")
            time.sleep(POLL)
        return (time.perf_counter() - start) * 1000.0

    if not shows("b"):
        sys.exit("step_probe.py: the sample points do not read back as b")
    step(prev_key, "a")  # the way back works too
    forward, backward = [], []
    for _ in range(steps):
        forward.append(step(next_key, "b"))
        backward.append(step(prev_key, "a"))
    result = {"label": label, "picture": [rx, ry, rw, rh], "window": [screen.width, screen.height],
              "samples": len(samples), "next_ms": forward, "prev_ms": backward}
    with open(out, "w", encoding="utf-8") as f:
        json.dump(result, f)
    screen.x.XCloseDisplay(screen.display)


if __name__ == "__main__":
    main()
