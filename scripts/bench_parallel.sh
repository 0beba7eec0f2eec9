#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs the parallel decode benchmark, then draws its plot and
# prints its table of ratios: one command, about eight minutes.
#   scripts/bench_parallel.sh [output-dir]   (default: build/bench-parallel)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ORVEX_BUILD_DIR:-$here/build}
out=${1:-$build/bench-parallel}
mkdir -p "$out"
cmake --build "$build" --target bench_parallel
before=$(uptime)
# Each picture and showing is one benchmark of ORVEX_BENCH_ROUNDS rounds (20),
# in which every variant decodes once; the window steps take 3 repetitions.
"$build/bench/bench_parallel" --rounds="${ORVEX_BENCH_ROUNDS:-20}" \
  --benchmark_repetitions=3 --benchmark_min_time=0.2 \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_out="$out/parallel.json" --benchmark_out_format=json
after=$(uptime)
echo "before: $before" | tee "$out/load.txt"
echo "after:  $after" | tee -a "$out/load.txt"
load="load before ${before##*load average: }, after ${after##*load average: }"
python3 "$here/scripts/plot_parallel.py" "$out/parallel.json" "$out/parallel.svg" "$load" \
  | tee "$out/table.md"
echo "plot: $out/parallel.svg"
