#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the viewer and its tests (installing what is missing) and runs the
# whole test suite with ctest: unit and window tests offscreen, end-to-end
# tests in an X server of their own. Needs no display.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh"
ctest --test-dir "${ORVEX_BUILD_DIR:-$here/build}" --output-on-failure -j "$(nproc)"
