#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the validator for one of the installed data files:
#   validate.sh desktop|metainfo|man FILE
# Exits 77 (skipped) when the validator is not installed.
set -euo pipefail
kind=$1 file=$2
need() { command -v "$1" >/dev/null || { echo "$1 is not installed: skipped" >&2; exit 77; }; }
case $kind in
  desktop)
    need desktop-file-validate
    out=$(desktop-file-validate "$file" 2>&1) || { echo "$out"; exit 1; }
    # Hints are fine; any warning or error fails.
    [[ -z $(grep -v ': hint: ' <<<"$out" || true) ]] || { echo "$out"; exit 1; }
    ;;
  metainfo)
    need appstreamcli
    appstreamcli validate --no-net --explain "$file"
    ;;
  man)
    need man
    out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)
    [[ -z $out ]] || { echo "$out"; exit 1; }
    ;;
  *)
    echo "unknown kind $kind" >&2
    exit 2
    ;;
esac
