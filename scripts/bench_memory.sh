#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Resident memory of the real viewer after large pictures, over a real X server.
#
#   scripts/bench_memory.sh [build-dir]        (default: build)
#   ROUNDS=3 scripts/bench_memory.sh            (runs of each sequence and viewer; default 2)
#
# Starts its own Xvfb and openbox (tests/e2e/lib.sh), writes photo-like 24 and 50 MP pictures
# (bench/step_pictures: baseline and progressive) and a 64x48 one (cjpeg), and for each sequence
# below starts the viewer at original size (View=0) on a folder holding the sequence's pictures,
# steps through them with the Right key (each step waits for the window title), and reads
# VmRSS from /proc/PID/status: right after the last (small) picture shows, and 0.5, 1, 2 and 3 s
# after. Sequences: 24 MP, 50 MP, 50 MP progressive, 50 MP with restart markers, and 50 MP
# progressive then 50 MP, each followed by the small picture. Viewers: "orvex" (the decode pool at its default size) and
# "orvex-1" (ORVEX_DECODE_THREADS=1, the single-threaded decode: the baseline of the same run).
# Prints a table of medians in MB (10^6 bytes) and the difference at 2 s, which must stay within
# 20 MB; the exit status is 1 when it does not.
#
# A benchmark, not a test: not part of ctest or CI.
set -o errexit -o nounset -o pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
rounds=${ROUNDS:-2}
orvex=$build/orvex
[[ -x $orvex && -x $build/bench/step_pictures ]] ||
  { echo "build orvex and bench/step_pictures first (ninja -C $build)" >&2; exit 2; }
command -v cjpeg >/dev/null || { echo "cjpeg (libjpeg-turbo-progs) is needed" >&2; exit 2; }
out=$build/bench-memory
mkdir -p "$out"

source "$here/tests/e2e/lib.sh" "$orvex" "$out"
E2E_TIMEOUT=60
e2e_start_wm

e2e_log "writing the pictures"
nice -n 5 "$build/bench/step_pictures" "$E2E_TMP/made" 24 50
python3 - "$E2E_TMP/small.ppm" <<'EOF'
import sys
w, h = 64, 48
pixels = bytes(v for y in range(h) for x in range(w) for v in (x * 4, y * 5, 128))
open(sys.argv[1], "wb").write(b"P6\n%d %d\n255\n" % (w, h) + pixels)
EOF
cjpeg -quality 90 -outfile "$E2E_TMP/small.jpg" "$E2E_TMP/small.ppm"

# name: the pictures in the order shown (file names sort in that order).
declare -A sequences=(
  [24MP]="24MP-baseline/a.jpg"
  [50MP]="50MP-baseline/a.jpg"
  [50MP-progressive]="50MP-progressive/a.jpg"
  [50MP-restart]="50MP-restart/a.jpg"
  [50MP-progressive+50MP]="50MP-progressive/a.jpg 50MP-baseline/b.jpg"
)
order=(${SEQUENCES:-24MP 50MP 50MP-progressive 50MP-restart 50MP-progressive+50MP})
for name in "${order[@]}"; do
  pics=$E2E_TMP/seq-$name/pics
  mkdir -p -- "$pics"
  i=0
  for picture in ${sequences[$name]}; do
    i=$((i + 1))
    ln -- "$E2E_TMP/made/$picture" "$pics/$i.jpg"
  done
  ln -- "$E2E_TMP/small.jpg" "$pics/9-small.jpg"
done

rss_mb() { awk '/^VmRSS:/ { printf "%.1f", $2 * 1024 / 1e6 }' "/proc/$1/status"; }

results=$out/memory.tsv
printf 'sequence\tviewer\tround\tshown\t0.5s\t1s\t2s\t3s\n' >"$results"
load_before=$(uptime)
for round in $(seq 1 "$rounds"); do
  for name in "${order[@]}"; do
    for viewer in orvex orvex-1; do
      parent=$E2E_TMP/seq-$name
      key="C:${parent//\//\\}"
      rm -rf -- "$XDG_CONFIG_HOME/orvex"
      mkdir -p -- "$XDG_CONFIG_HOME/orvex"
      printf '[General]\nPath=%s\nView=0\nLoop=0\n' "${key//\\/\\\\}" >"$(e2e_config_file)"
      if [[ $viewer == orvex ]]; then
        e2e_start_program env -u ORVEX_DECODE_THREADS "$orvex"
      else
        e2e_start_program env ORVEX_DECODE_THREADS=1 "$orvex"
      fi
      wid=$(e2e_wait_window '^\(表示なし\)$')
      # Down selects pics/ in the pane and shows its first picture; Space hands the keyboard to
      # the picture side, where Right steps.
      e2e_key "$wid" Down
      e2e_wait_title "$wid" '^1\.jpg$' >/dev/null
      e2e_key "$wid" space
      count=$(ls "$parent/pics" | wc -l)
      for i in $(seq 2 "$count"); do
        e2e_key "$wid" Right
        if ((i < count)); then
          e2e_wait_title "$wid" "^$i\\.jpg\$" >/dev/null
        else
          e2e_wait_title "$wid" '^9-small\.jpg$' >/dev/null
        fi
      done
      start=$(date +%s.%N)
      shown=$(rss_mb "$E2E_PID")
      samples=()
      for at in 0.5 1 2 3; do
        # Sleeps until `at` seconds after the last picture showed.
        python3 -c "import sys, time; time.sleep(max(0.0, $start + $at - time.time()))"
        samples+=("$(rss_mb "$E2E_PID")")
      done
      [[ -z ${MEMORY_SMAPS:-} ]] || cp "/proc/$E2E_PID/smaps" "$out/smaps-$name-$viewer-$round"
      printf '%s\t%s\t%s\t%s\t%s\n' "$name" "$viewer" "$round" "$shown" \
        "$(IFS=$'\t'; echo "${samples[*]}")" >>"$results"
      e2e_log "$name, $viewer: shown $shown MB, then ${samples[*]} MB"
      e2e__end "$E2E_PID"
      E2E_PID=""
    done
  done
done

status=0
python3 - "$results" "$load_before" "$(uptime)" <<'EOF' || status=$?
import csv, statistics, sys

path, before, after = sys.argv[1:4]
rows = list(csv.DictReader(open(path, encoding="utf-8"), delimiter="\t"))
cols = ["shown", "0.5s", "1s", "2s", "3s"]
med = {}
for r in rows:
    med.setdefault((r["sequence"], r["viewer"]), []).append(r)
print(f"before: {before.strip()}")
print(f"after:  {after.strip()}")
print()
print("| sequence, then 64x48 | viewer | after the showing | 0.5 s | 1 s | 2 s | 3 s | 2 s over orvex-1 |")
print("|---|---|---|---|---|---|---|---|")
worst = 0.0
for seq in dict.fromkeys(r["sequence"] for r in rows):
    base = statistics.median(float(r["2s"]) for r in med[(seq, "orvex-1")])
    for viewer in ("orvex", "orvex-1"):
        rs = med[(seq, viewer)]
        m = [statistics.median(float(r[c]) for r in rs) for c in cols]
        over = m[3] - base
        if viewer == "orvex":
            worst = max(worst, over)
        print(f"| {seq} | {viewer} | " + " | ".join(f"{v:.1f}" for v in m) +
              f" | {over:+.1f} |")
print()
print(f"largest difference at 2 s: {worst:+.1f} MB (bound 20 MB)")
sys.exit(0 if worst <= 20 else 1)
EOF
((status == 0)) || e2e_fail "memory at rest is more than 20 MB above the single-threaded viewer's"
e2e_pass
