#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Process start to picture on screen, over a real X server, as a user sees it.
#
#   scripts/bench_start.sh [build-dir] [runs]      (defaults: build, 20; 24 MP: about a minute)
#   SIZES="12 24" scripts/bench_start.sh           (megapixels; default 24)
#   KINDS="baseline progressive" scripts/bench_start.sh   (default baseline)
#
# Starts its own Xvfb and openbox (the end-to-end tests' tests/e2e/lib.sh: a free display, a
# throw-away HOME, everything it started ended at exit), writes the photo-like pictures a and b of
# each size and kind into a folder pics/ (bench/step_pictures), and times, <runs> times each, with
# bench/start_probe.py, from the moment the process is started to the moment picture a is on
# screen, in fit mode at the first window size, in ROUNDS rounds (default 5) that take the three
# in turn:
#   orvex-key  the program started with its saved folder (the one holding pics/; the pane then has
#              ".." selected and no picture shows) and one key press, Down, which selects pics/
#              and shows a; the key is sent as soon as the window shows its first state
#   orvex-arg  the program started as a file manager's "Open with" starts it, `orvex pics/a.jpg`;
#              timed to the same screen as orvex-key (the same window with pics/ selected and a
#              shown)
#   feh        when installed (Debian package feh; this script installs nothing): `feh
#              --geometry 481x396 --scale-down pics/a.jpg`
# Prints a table of medians and 90th percentiles in milliseconds, with each figure against
# orvex-key's, and writes every time to <build-dir>/bench-start/start-*.json.
#
# A benchmark, not a test: not part of ctest or CI. The machine is shared: compare figures within
# one run and re-run on a quiet machine for figures to keep.
set -o errexit -o nounset -o pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
runs=${2:-20}
rounds=${ROUNDS:-5}
per=$(((runs + rounds - 1) / rounds))
sizes=${SIZES:-24}
kinds=${KINDS:-baseline}
orvex=$build/orvex
[[ -x $orvex && -x $build/bench/step_pictures ]] ||
  { echo "build orvex and bench/step_pictures first (ninja -C $build)" >&2; exit 2; }
out=$build/bench-start
mkdir -p "$out"
rm -f -- "$out"/start-*.json "$out"/calibration-*.json

# The private X server, window manager, HOME and clean-up of the end-to-end tests.
source "$here/tests/e2e/lib.sh" "$orvex" "$out"
E2E_TIMEOUT=60
e2e_start_wm
root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
[[ -n $root ]] || e2e_fail "no root window id"

# One call of the probe: <runs> timed starts of one viewer, after one that is not counted.
probe() {
  local file=$1 label=$2 count=$3
  shift 3
  python3 "$here/bench/start_probe.py" "$root" "$count" "$file" "$label" "$@" ||
    e2e_fail "the probe failed for $label"
}

load_before=$(uptime)
for size in $sizes; do
  e2e_log "writing the ${size} MP pictures"
  nice -n 5 "$build/bench/step_pictures" "$E2E_TMP/made" "$size"
  for kind in $kinds; do
    name=${size}MP-$kind
    parent=$E2E_TMP/$name
    mkdir -p -- "$parent"
    mv -- "$E2E_TMP/made/$name" "$parent/pics"
    # The saved folder is the one holding pics/, in fit mode, at the first window size (no
    # Window entry). A drive path of the root drive: "C:" and the folders, "\" doubled as the
    # settings file writes it.
    key="C:${parent//\//\\}"
    printf '[General]\nPath=%s\nView=1\nLoop=0\n' "${key//\\/\\\\}" >"$E2E_TMP/orvex-$name.conf"
    config=(--config "$(e2e_config_file)" "$E2E_TMP/orvex-$name.conf")
    with_key=(env -C "$parent" "$orvex")
    with_arg=(env -C "$parent" "$orvex" "$parent/pics/a.jpg")
    with_feh=(feh --geometry 481x396 --scale-down --no-menus "$parent/pics/a.jpg")
    have_feh=""
    command -v feh >/dev/null && have_feh=1
    [[ -n $have_feh ]] || e2e_log "feh is not installed: skipped"
    # Calibration: the screens of orvex's key start (which the argument start must reach too)
    # and of feh's start.
    e2e_log "$name: calibrating"
    probe "$out/calibration-$name-orvex.json" "$name:calibration" 1 --key Down "${config[@]}" \
      -- "${with_key[@]}"
    [[ -z $have_feh ]] ||
      probe "$out/calibration-$name-feh.json" "$name:calibration" 1 -- "${with_feh[@]}"
    # The starts in rounds, each viewer in turn, so that a change of the machine's load
    # between rounds weighs on all of them alike.
    for ((round = 1; round <= rounds; round++)); do
      e2e_log "$name: round $round of $rounds, $per starts each"
      probe "$out/start-$name-orvex-key-$round.json" "$name:orvex-key" "$per" --key Down \
        --signature "$out/calibration-$name-orvex.json" "${config[@]}" -- "${with_key[@]}"
      probe "$out/start-$name-orvex-arg-$round.json" "$name:orvex-arg" "$per" \
        --signature "$out/calibration-$name-orvex.json" "${config[@]}" -- "${with_arg[@]}"
      [[ -z $have_feh ]] ||
        probe "$out/start-$name-feh-$round.json" "$name:feh" "$per" \
          --signature "$out/calibration-$name-feh.json" -- "${with_feh[@]}"
    done
  done
done

# The table: median and 90th percentile per picture and viewer, and against orvex-key.
python3 - "$out" "$load_before" "$(uptime)" <<'PY'
import glob, json, os, statistics, sys

out, before, after = sys.argv[1:4]
def pct(values, p):
    v = sorted(values)
    k = (len(v) - 1) * p
    lo = int(k)
    hi = min(lo + 1, len(v) - 1)
    return v[lo] + (v[hi] - v[lo]) * (k - lo)
rows = {}
for path in sorted(glob.glob(os.path.join(out, "start-*.json"))):
    with open(path, encoding="utf-8") as f:
        r = json.load(f)
    name, viewer = r["label"].split(":")
    row = rows.setdefault(name, {}).setdefault(viewer, {"shown_ms": [], "ready_ms": []})
    row["shown_ms"] += r["shown_ms"]
    row["ready_ms"] += r["ready_ms"]
print(f"before: {before.strip()}")
print(f"after:  {after.strip()}")
print()
print("| picture | start | runs | median ms | p90 ms | window up (median ms) | vs orvex-key |")
print("|---|---|---|---|---|---|---|")
for name in sorted(rows, key=lambda n: (int(n.split("MP")[0]), n)):
    base = rows[name].get("orvex-key")
    base_median = statistics.median(base["shown_ms"]) if base else None
    for viewer in ["orvex-key", "orvex-arg", "feh"]:
        r = rows[name].get(viewer)
        if r is None:
            continue
        times = r["shown_ms"]
        median = statistics.median(times)
        ready = f"{statistics.median(r['ready_ms']):.1f}" if r["ready_ms"] else "-"
        ratio = f"{median / base_median:.2f}" if base_median else "-"
        print(f"| {name} | {viewer} | {len(times)} | {median:.1f} | {pct(times, 0.9):.1f} "
              f"| {ready} | {ratio} |")
PY
e2e_pass
