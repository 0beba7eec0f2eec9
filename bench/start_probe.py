# SPDX-License-Identifier: GPL-3.0-or-later
# Measures how long a picture viewer takes from the start of its process to its picture on
# screen, over a real X server, as a user sees it. Called by scripts/bench_start.sh for one way
# of starting one viewer:
#
#   python3 start_probe.py <root-window-id> <runs> <out.json> <label> [options] -- <command...>
#
#   --key NAME          the start needs a key press (the viewer comes up showing no picture): the
#                       key is sent as soon as the window shows what it shows before it, and the
#                       clock runs on until the picture is on screen
#   --config PATH FROM  the file FROM is copied to PATH before every start (the viewer's
#                       settings), so every start begins from the same settings
#   --signature FILE    time to the picture that an earlier run (its out.json) calibrated on,
#                       instead of calibrating afresh: two ways of starting the same viewer are
#                       then timed to the same screen
#
# Calibration (without --signature): the screen is read until it holds still with nothing
# running, the viewer is started and the screen read until it holds still again (and, with
# --key, once more after the key). The rows and columns where most pixels changed between the
# last two screens are the picture (for a start without a key, the whole window); a grid of
# points inside it where the two differ most are the sample points, and their colours at the end
# are the picture's signature. With --key the points where the screen changed from the empty
# screen to the window's first state are its "ready" signature. The viewer is ended and the
# calibration start is not counted (it also brings the files into the page cache, as for every
# timed start after it).
#
# Each timed start: wait until the sample points show the empty screen again and a moment
# more, note the time, start the process, (with --key: read the ready points until they show the
# window's first state, then send the key press and release through the X test extension,) read
# the sample points about every half millisecond until all of them are within a few levels of
# the signature, note the time. The viewer is ended by SIGTERM after each start.
#
# Needs python3 and libX11 and libXtst through ctypes (the end-to-end tests' shared module).
import json
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import step_probe as probe  # noqa: E402

IDLE = 0.25  # seconds the screen stays empty before the next start
POLL = 0.0005  # seconds between two reads of the sample points
TIMEOUT = 30.0  # seconds a start may take before the run fails
TOLERANCE = 6  # levels a sample may differ from the signature by
MIN_SAMPLES = 12


def fail(message):
    sys.exit(f"start_probe.py: {message}")


def grid(rect, before, after, rows=probe.GRID_ROWS, columns=probe.GRID_COLUMNS):
    """Points of a grid inside rect where before and after differ clearly, with both colours."""
    rx, ry, rw, rh = rect
    points = []
    for j in range(rows):
        y = ry + rh * (j + 1) // (rows + 1)
        for i in range(columns):
            x = rx + rw * (i + 1) // (columns + 1)
            pa, pb = probe.pixel(before, x, y), probe.pixel(after, x, y)
            if sum(abs(u - v) for u, v in zip(pa, pb)) > 60:
                points.append({"x": x, "y": y, "before": pa, "after": pb})
    return points


class Viewer:
    def __init__(self, command, config):
        self.command = command
        self.config = config
        self.process = None

    def start(self):
        if self.config:
            path, source = self.config
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(source, "rb") as f:
                text = f.read()
            with open(path, "wb") as f:
                f.write(text)
        self.process = subprocess.Popen(self.command, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)

    def alive(self):
        return self.process is not None and self.process.poll() is None

    def end(self):
        if self.process is None:
            return
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None


def main():
    args = sys.argv[1:]
    if "--" not in args or len(args[:args.index("--")]) < 4:
        fail("usage: start_probe.py <root-window-id> <runs> <out.json> <label> [--key NAME] "
             "[--config PATH FROM] [--signature FILE] -- <command...>")
    head, command = args[:args.index("--")], args[args.index("--") + 1:]
    root, runs, out, label = int(head[0], 0), int(head[1]), head[2], head[3]
    key = config = signature = None
    rest = head[4:]
    while rest:
        if rest[0] == "--key" and len(rest) >= 2:
            key, rest = rest[1], rest[2:]
        elif rest[0] == "--config" and len(rest) >= 3:
            config, rest = (rest[1], rest[2]), rest[3:]
        elif rest[0] == "--signature" and len(rest) >= 2:
            signature, rest = rest[1], rest[2:]
        else:
            fail(f"unknown option {rest[0]}")
    screen = probe.Screen(root)
    viewer = Viewer(command, config)

    def reads(points, which):
        """Whether every point shows its colour `which` ("before" or "after")."""
        rows = {}
        for p in points:
            if p["y"] not in rows:
                rows[p["y"]] = screen.grab(0, p["y"], screen.width, 1)[0]
            got = rows[p["y"]][4 * p["x"]:4 * p["x"] + 3]
            want = p[which]
            if (abs(got[2] - want[0]) > TOLERANCE or abs(got[1] - want[1]) > TOLERANCE
                    or abs(got[0] - want[2]) > TOLERANCE):
                return False
        return True

    def wait_for(points, which, since, what):
        while not reads(points, which):
            if not viewer.alive():
                fail(f"{label}: the viewer ended before {what}")
            if time.perf_counter() - since > TIMEOUT:
                fail(f"{label}: no {what} within {TIMEOUT:.0f} s")
            time.sleep(POLL)
        return time.perf_counter()

    try:
        empty = screen.settled()
        if signature:
            with open(signature, encoding="utf-8") as f:
                calibrated = json.load(f)
            picture, ready = calibrated["picture_points"], calibrated["ready_points"]
            rect = calibrated["picture"]
            if key and not ready:
                fail(f"{label}: {signature} holds no ready points for a key start")
        else:
            viewer.start()
            first = screen.settled(unlike=empty)
            ready = []
            if key:
                ready = grid(probe.picture_rect(empty, first, screen.width, screen.height), empty,
                             first)
                screen.key(key)
                shown = screen.settled(unlike=first)
                rect = probe.picture_rect(first, shown, screen.width, screen.height)
                picture = grid(rect, first, shown)
            else:
                shown = first
                rect = probe.picture_rect(empty, shown, screen.width, screen.height)
                picture = grid(rect, empty, shown)
            # Every point is also to read as the empty screen between two starts.
            for p in picture + ready:
                p["empty"] = probe.pixel(empty, p["x"], p["y"])
            viewer.end()
        if len(picture) < MIN_SAMPLES:
            fail(f"{label}: the picture differs from what came before at only {len(picture)} "
                 "sample points")

        def gone(points):
            return all(p.get("empty") is not None for p in points) and reads(
                [{"x": p["x"], "y": p["y"], "after": p["empty"]} for p in points], "after")

        shown_ms, ready_ms = [], []
        # One start more than asked for: the first, not counted, warms the caches when the
        # signature came from elsewhere, and checks that it reads back.
        for run in range(runs + (1 if signature else 0)):
            deadline = time.monotonic() + TIMEOUT
            while not gone(picture):
                if time.monotonic() > deadline:
                    fail(f"{label}: the screen does not come back to empty between two starts")
                time.sleep(0.01)
            time.sleep(IDLE)
            t0 = time.perf_counter()
            viewer.start()
            t_ready = t0
            if key:
                t_ready = wait_for(ready, "after", t0, "window before the key")
                screen.key(key)
            t_shown = wait_for(picture, "after", t0, "picture")
            viewer.end()
            if signature and run == 0:
                continue
            shown_ms.append((t_shown - t0) * 1000.0)
            ready_ms.append((t_ready - t0) * 1000.0)
    finally:
        viewer.end()

    result = {"label": label, "picture": list(rect), "samples": len(picture),
              "shown_ms": shown_ms, "ready_ms": ready_ms if key else [],
              "picture_points": picture, "ready_points": ready}
    with open(out, "w", encoding="utf-8") as f:
        json.dump(result, f)
    screen.x.XCloseDisplay(screen.display)


if __name__ == "__main__":
    main()
