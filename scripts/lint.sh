#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The code checks CI runs after the tests: the include layering of src/
# (scripts/check-layers.sh), every C++ file formatted as the checked-in
# .clang-format says, and clang-tidy with the checked-in
# .clang-tidy finds nothing in the program's sources (findings are errors).
# Needs a configured build (scripts/setup.sh) for the compile commands.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${ORVEX_BUILD_DIR:-$here/build}
cd "$here"

for tool in clang-format clang-tidy; do
  if ! command -v "$tool" >/dev/null; then
    echo "lint: $tool is missing (scripts/setup.sh installs it)" >&2
    exit 1
  fi
done

status=0
echo "lint: include layering"
bash scripts/check-layers.sh || status=1

echo "lint: clang-format"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror || status=1

echo "lint: clang-tidy"
[[ -f $build_dir/compile_commands.json ]] || {
  echo "lint: no $build_dir/compile_commands.json; run scripts/setup.sh first" >&2
  exit 1
}
git ls-files 'src/*.cpp' |
  xargs -P "$(nproc)" -n 4 clang-tidy -p "$build_dir" --quiet --warnings-as-errors='*' \
    2>/dev/null || status=1

exit $status
