#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Key press to next picture on screen, over a real X server, as a user sees it.
#
#   scripts/bench_step.sh [build-dir] [steps]      (defaults: build, 20)
#   SIZES="12 24 50" scripts/bench_step.sh          (megapixels; default 24)
#   VIEWERS="orvex orvex-1" scripts/bench_step.sh    (default: orvex orvex-1 feh nsxiv)
#
# Starts its own Xvfb and openbox (the end-to-end tests' tests/e2e/lib.sh: a free display, a
# throw-away HOME, everything it started ended at exit), writes two photo-like pictures a and b
# of each size and kind (baseline without restart markers, a restart marker per MCU row,
# progressive; bench/step_pictures), and for every viewer and folder starts the viewer on a, in
# fit mode, at its first window size (the viewer's picture frame 481x396), and runs
# bench/step_probe.py: <steps> presses of the next key (a to b) and as many of the previous key
# (b to a), each timed from the moment the key is sent to the first read of the screen that shows
# the other picture. Prints a table of medians and 90th percentiles in milliseconds and writes
# every time to <build-dir>/bench-step/step-*.json.
#
# Viewers: "orvex" is the program as built (the decode pool at its default size); "orvex-1" is
# the same program with ORVEX_DECODE_THREADS=1 (today's single-threaded decode), the baseline of
# the same run; "feh" and "nsxiv" are run when installed (Debian packages feh and nsxiv; this
# script installs nothing), in a window of the same size with their fit-to-window scaling.
#
# A benchmark, not a test: not part of ctest or CI. The machine is shared: compare figures within
# one run and re-run on a quiet machine for figures to keep.
set -o errexit -o nounset -o pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
steps=${2:-20}
sizes=${SIZES:-24}
viewers=${VIEWERS:-orvex orvex-1 feh nsxiv}
orvex=$build/orvex
[[ -x $orvex && -x $build/bench/step_pictures ]] ||
  { echo "build orvex and bench/step_pictures first (ninja -C $build)" >&2; exit 2; }
out=$build/bench-step
mkdir -p "$out"
rm -f -- "$out"/step-*.json

# The private X server, window manager, HOME and clean-up of the end-to-end tests.
source "$here/tests/e2e/lib.sh" "$orvex" "$out"
E2E_TIMEOUT=60
e2e_start_wm

# Waits for a visible window of the given class and prints its id.
wait_class() {
  local class=$1 deadline=$((SECONDS + E2E_TIMEOUT)) wid
  while :; do
    wid=$(xdotool search --onlyvisible --class "$class" 2>/dev/null | head -n 1) || true
    [[ -n $wid ]] && { echo "$wid"; return 0; }
    e2e__alive "$E2E_PID" || e2e_fail "$class ended before its window appeared"
    ((SECONDS < deadline)) || e2e_fail "no $class window"
    sleep "$E2E_POLL"
  done
}

# Ends the viewer started last (by its pid).
end_viewer() {
  if [[ -n $E2E_PID ]]; then
    e2e__end "$E2E_PID"
    E2E_PID=""
  fi
}

# Starts orvex on the folder holding pics/ (a.jpg, b.jpg) in fit mode, with a on screen and the
# keyboard on the picture side; prints nothing, sets wid.
start_orvex() {
  local parent=$1 threads=$2 key
  key="C:${parent//\//\\}"
  rm -rf -- "$XDG_CONFIG_HOME/orvex"
  mkdir -p -- "$XDG_CONFIG_HOME/orvex"
  # View=1 is fit mode; no Window entry, so the window comes up at its first size.
  printf '[General]\nPath=%s\nView=1\nLoop=0\n' "${key//\\/\\\\}" >"$(e2e_config_file)"
  if [[ $threads == default ]]; then
    e2e_start_program env -u ORVEX_DECODE_THREADS "$orvex"
  else
    e2e_start_program env ORVEX_DECODE_THREADS="$threads" "$orvex"
  fi
  wid=$(e2e_wait_window '^\(表示なし\)$')
  # The pane has the focus with ".." selected: Down selects pics/ and shows a.jpg; Space hands
  # the keyboard to the picture side, where Right and Left step.
  e2e_key "$wid" Down
  e2e_wait_title "$wid" '^a\.jpg$' >/dev/null
  e2e_key "$wid" space
}

load_before=$(uptime)
have_pictures=""
for size in $sizes; do
  e2e_log "writing the ${size} MP pictures"
  nice -n 5 "$build/bench/step_pictures" "$E2E_TMP/made" "$size"
  for kind in baseline restart progressive; do
    name=${size}MP-$kind
    mkdir -p -- "$E2E_TMP/$name"
    mv -- "$E2E_TMP/made/$name" "$E2E_TMP/$name/pics"
  done
  have_pictures=1
done
[[ -n $have_pictures ]] || e2e_fail "no sizes given"

run_probe() {
  local name=$1 viewer=$2 next=$3 prev=$4
  local file=$out/step-$name-$viewer.json
  e2e_focus "$wid"
  e2e_log "$name, $viewer: $steps steps each way"
  STEP_PROBE_SHOTS=${STEP_PROBE_SHOTS:+$out/shot-$name-$viewer} python3 "$here/bench/step_probe.py" "$wid" "$next" "$prev" "$steps" "$file" "$name:$viewer" ||
    e2e_fail "the probe failed for $name, $viewer"
}

for size in $sizes; do
  for kind in baseline restart progressive; do
    name=${size}MP-$kind
    pics=$E2E_TMP/$name/pics
    for viewer in $viewers; do
      case $viewer in
        orvex)
          start_orvex "$E2E_TMP/$name" default
          run_probe "$name" orvex Right Left
          ;;
        orvex-1)
          start_orvex "$E2E_TMP/$name" 1
          run_probe "$name" orvex-1 Right Left
          ;;
        feh)
          command -v feh >/dev/null || { e2e_log "feh is not installed: skipped"; continue; }
          # --scale-down fits a larger picture into the window; no caching across pictures.
          e2e_start_program feh --geometry 481x396 --scale-down --no-menus "$pics/a.jpg" "$pics/b.jpg"
          wid=$(wait_class feh)
          run_probe "$name" feh Right Left
          ;;
        nsxiv)
          command -v nsxiv >/dev/null || { e2e_log "nsxiv is not installed: skipped"; continue; }
          # -s f: fit to window; n and p are its next and previous keys.
          e2e_start_program nsxiv -g 481x396 -s f "$pics/a.jpg" "$pics/b.jpg"
          wid=$(wait_class nsxiv)
          run_probe "$name" nsxiv n p
          ;;
        *) e2e_fail "no viewer $viewer (orvex, orvex-1, feh, nsxiv)" ;;
      esac
      end_viewer
    done
  done
done

# The table: median and 90th percentile of both directions together, per file and viewer.
python3 - "$out" "$load_before" "$(uptime)" <<'EOF'
import glob, json, os, statistics, sys

out, before, after = sys.argv[1:4]
def pct(values, p):
    v = sorted(values)
    k = (len(v) - 1) * p
    lo = int(k)
    hi = min(lo + 1, len(v) - 1)
    return v[lo] + (v[hi] - v[lo]) * (k - lo)
rows = {}
for path in sorted(glob.glob(os.path.join(out, "step-*.json"))):
    with open(path, encoding="utf-8") as f:
        r = json.load(f)
    name, viewer = r["label"].split(":")
    rows.setdefault(name, {})[viewer] = r
viewers = ["orvex", "orvex-1", "feh", "nsxiv"]
print(f"before: {before.strip()}")
print(f"after:  {after.strip()}")
print()
print("| picture | viewer | shown at | steps | median ms | p90 ms | median next / prev | vs orvex-1 |")
print("|---|---|---|---|---|---|---|---|")
for name in sorted(rows, key=lambda n: (int(n.split("MP")[0]), n)):
    base = rows[name].get("orvex-1")
    base_median = statistics.median(base["next_ms"] + base["prev_ms"]) if base else None
    for viewer in viewers:
        r = rows[name].get(viewer)
        if r is None:
            continue
        times = r["next_ms"] + r["prev_ms"]
        median = statistics.median(times)
        ratio = f"{median / base_median:.2f}" if base_median else "-"
        x, y, w, h = r["picture"]
        print(f"| {name} | {viewer} | {w}x{h} | {len(times)} | {median:.1f} | {pct(times, 0.9):.1f} "
              f"| {statistics.median(r['next_ms']):.1f} / {statistics.median(r['prev_ms']):.1f} "
              f"| {ratio} |")
EOF
e2e_pass
