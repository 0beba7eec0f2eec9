#!/usr/bin/env bash
# The project's licence is stated the same way everywhere a distribution or
# a software centre reads it: the text in LICENSE, the package's
# machine-readable copyright file and the AppStream metainfo.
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
exit $status
