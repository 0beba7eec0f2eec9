# SPDX-License-Identifier: GPL-3.0-or-later
# The program's argument, as the file manager's "Open with" passes it: help
# and version without a display, a picture opened in its folder, a file of
# another kind opening its folder with a word on standard error, and a path
# that does not exist (with a second argument) reported before the viewer
# starts as without one; after "--" a name that begins with "-" is a path.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

[[ $(DISPLAY= "$E2E_PROGRAM" --version) == "orvex "* ]] || e2e_fail "--version does not print the version"
DISPLAY= "$E2E_PROGRAM" --help | grep -q 'PATH' || e2e_fail "--help does not name the argument"

root=$E2E_TMP/root
mkdir -p "$root/trip/day" "$root/start"
convert -size 200x150 xc:'#2050d0' "$root/trip/day/a.jpg"
convert -size 200x150 xc:'#d05020' "$root/trip/day/b.jpg"
printf 'notes' >"$root/trip/day/notes.txt"
cd "$root/start"
stderr_of_run() { cat "$E2E_OUT/program-$E2E_RUNS.stderr"; }
saved_path() { local p; p=$(e2e_setting Path); echo "${p//\\\\/\\}"; }

# A relative path to a picture, the way a terminal user types it.
e2e_start_app ../trip/day/b.jpg
wid=$(e2e_wait_window '^b\.jpg$')
e2e_close "$wid"
e2e_wait_exit
[[ $(saved_path) == "C:${root//\//\\}\\trip" ]] || e2e_fail "Path saved as $(saved_path)"

e2e_start_app "$root/trip/day/notes.txt"
wid=$(e2e_wait_window '^a\.jpg$')
e2e_close "$wid"
e2e_wait_exit
stderr_of_run | grep -q 'notes.txt: not a JPEG picture' || e2e_fail "no word about notes.txt"

e2e_start_app "$root/missing.jpg" "$root/trip"
wid=$(e2e_wait_window '^\(表示なし\)$')
e2e_close "$wid"
e2e_wait_exit
stderr_of_run | grep -q 'missing.jpg: no such file or folder' || e2e_fail "no word about the missing file"
stderr_of_run | grep -q "ignoring $root/trip" || e2e_fail "no word about the second argument"
# It started as without an argument: the folder of last time is listed.
[[ $(saved_path) == "C:${root//\//\\}\\trip" ]] || e2e_fail "Path saved as $(saved_path)"

# A picture whose name begins with "-": after "--" it opens; without, it is an unknown option.
cp "$root/trip/day/a.jpg" "$root/start/-dash.jpg"
e2e_start_app -- -dash.jpg
wid=$(e2e_wait_window '^-dash\.jpg$')
e2e_close "$wid"
e2e_wait_exit
[[ $E2E_STATUS == 0 ]] || e2e_fail "orvex -- -dash.jpg exited with $E2E_STATUS"
[[ $(saved_path) == "C:${root//\//\\}" ]] || e2e_fail "Path saved as $(saved_path) for -dash.jpg"
# After "--" an option's name is a path too (here one that does not exist; without a display the
# program then ends), not a request for the help or the version.
for option in --help -v; do
  out=$(DISPLAY= timeout 10 "$E2E_PROGRAM" -- "$option" 2>/dev/null) || true
  [[ $out != *Usage* && $out != "orvex "* ]] || e2e_fail "orvex -- $option printed: $out"
done
e2e_pass
