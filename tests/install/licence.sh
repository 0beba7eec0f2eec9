#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The project's licence is stated the same way everywhere a distribution or
# a software centre reads it: the text in LICENSE, the package's
# machine-readable copyright file, the AppStream metainfo, and the SPDX line
# at the top of each source, script and CMake file.
set -euo pipefail
root=$1
want=GPL-3.0-or-later
status=0
fail() {
  echo "$*" >&2
  status=1
}
grep -q 'GNU GENERAL PUBLIC LICENSE' "$root/LICENSE" && grep -q 'Version 3, 29 June 2007' "$root/LICENSE" ||
  fail "LICENSE does not hold the GPL version 3"
if [[ -f /usr/share/common-licenses/GPL-3 ]]; then
  cmp -s "$root/LICENSE" /usr/share/common-licenses/GPL-3 || fail "LICENSE differs from the GPL-3 text"
fi
copyright=$root/data/debian/copyright
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "debian/copyright is not in the machine-readable format"
# The licence of the paragraph for all files, and a stand-alone paragraph with its text.
files_licence=$(awk '/^Files: \*$/ {f = 1; next} f && /^License:/ {print $2; exit} /^$/ {f = 0}' "$copyright")
[[ $files_licence == "$want" ]] || fail "debian/copyright gives Files: * the licence '$files_licence'"
grep -qx "License: $want" "$copyright" && grep -q '/usr/share/common-licenses/GPL-3' "$copyright" ||
  fail "debian/copyright has no paragraph for $want"
! grep -qi 'all rights reserved\|all-rights-reserved' "$copyright" || fail "debian/copyright still reserves all rights"
metainfo=$root/data/org.orvex.Orvex.metainfo.xml
grep -q "<project_license>$want</project_license>" "$metainfo" || fail "the metainfo's project_license is not $want"
grep -q '<metadata_license>CC0-1.0</metadata_license>' "$metainfo" || fail "the metainfo's metadata_license changed"
# Every source, script and CMake file names the licence in its SPDX line.
while IFS= read -r -d '' file; do
  head -n 3 "$file" | grep -q "SPDX-License-Identifier: $want" || fail "$file has no SPDX line for $want"
done < <(find "$root/src" "$root/tests" "$root/bench" "$root/fuzz" "$root/scripts" "$root/cmake" "$root/data" "$root/.ci" \
  -path "$root/fuzz/regressions" -prune -o -type f \
  \( -name '*.cpp' -o -name '*.h' -o -name '*.sh' -o -name '*.py' -o -name '*.cmake' -o -name CMakeLists.txt -o -name run \) -print0)
head -n 3 "$root/CMakeLists.txt" | grep -q "SPDX-License-Identifier: $want" || fail "CMakeLists.txt has no SPDX line"
exit $status
