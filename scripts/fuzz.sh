#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer target for the picture reader with clang (installing
# clang and its fuzzer runtime if missing) into build-fuzz/, and runs it for
# ORVEX_FUZZ_SECONDS seconds (default 60) with the JPEG corpus of the tests and
# the small and hostile pictures of fuzz/make_seeds as its seeds (the target
# carries the structural mutator). First every input in fuzz/regressions/
# (earlier findings, some gzipped) must pass: a known finding fails here at
# once, not in the timed run by chance. New inputs it finds go to
# build-fuzz/found/, a crashing input to build-fuzz/crash-*; an undefined-
# behaviour report stops the run as a crash does. 0 seconds runs only the
# known regressions.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${ORVEX_FUZZ_SECONDS:-60}

need=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || need+=("$p")
done
if ((${#need[@]})); then
  as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}"
fi

build=$here/build-fuzz
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
  -DBUILD_TESTING=OFF -DORVEX_BENCH=OFF -DORVEX_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzz_jpeg make_seeds

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
known=$build/regressions
rm -rf "$known" && mkdir -p "$known"
for f in "$here"/fuzz/regressions/*; do
  case $f in
    *.gz) gzip -dc "$f" >"$known/$(basename "$f" .gz)" ;;
    *) cp "$f" "$known/" ;;
  esac
done
# Given files, libFuzzer runs each once and fails on the first finding.
"$build/fuzz/fuzz_jpeg" -runs=1 "$known"/*
echo "earlier findings pass: $(ls "$known" | wc -l) files"
((seconds > 0)) || { echo "timed fuzzing skipped (ORVEX_FUZZ_SECONDS=0)"; exit 0; }

made=$build/seeds
rm -rf "$made" && mkdir -p "$made"
"$build/fuzz/make_seeds" "$made" >/dev/null

seeds=${ORVEX_BUILD_DIR:-$here/build}/corpus/files
if [[ ! -d $seeds ]]; then
  python3 "$here/tests/corpus/make_corpus.py" "$build/corpus"
  seeds=$build/corpus/files
fi
mkdir -p "$build/found"
"$build/fuzz/fuzz_jpeg" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 \
  -print_final_stats=1 -artifact_prefix="$build/" "$build/found" "$seeds" "$made"
