# SPDX-License-Identifier: GPL-3.0-or-later
# Browsing folders with the keyboard in the real window: the saved folder is
# listed with the focus in the folder pane, Down selects a sub-folder and
# shows its first picture, Enter enters it, Down shows the pictures of its
# own sub-folder, Backspace goes up again with the folder that was left
# selected; the status bar's path follows every step, and the folder listed
# last is saved.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

tree="$E2E_TMP/tree"
mkdir -p "$tree/alpha/inner" "$tree/beta" "$tree/.hidden/x"
convert -size 160x120 xc:'#3060d0' -quality 90 "$tree/alpha/a1.jpg"
convert -size 160x120 xc:'#d06030' -quality 90 "$tree/alpha/a2.jpg"
convert -size 160x120 xc:'#30b050' -quality 90 "$tree/alpha/inner/i1.jpg"
convert -size 160x120 xc:'#b0b030' -quality 90 "$tree/beta/b1.jpg"

# C: is the root folder; in the settings file each backslash is doubled.
key="C:${tree//\//\\}"
mkdir -p "$XDG_CONFIG_HOME/orvex"
printf '[General]\nPath=%s\n' "${key//\\/\\\\}" >"$(e2e_config_file)"

# The status bar: the bottom strip of the window, as a picture of its own.
status_bar() {
  convert "$1" -gravity south -crop 0x22+0+2 +repage "$E2E_OUT/$2"
  echo "$E2E_OUT/$2"
}
# True when two pictures differ.
differ() {
  local d
  d=$(compare -metric AE "$1" "$2" null: 2>&1) || true
  [[ ${d%% *} != 0 ]]
}
# Checks for e2e_wait_screenshot: the status bar of the screenshot (saved as the named picture)
# differs from, or is the same as, an earlier one. The bar is painted after the title is set.
bar_differs() { differ "$1" "$(status_bar "$3" "$2")"; }
bar_same() { ! differ "$1" "$(status_bar "$3" "$2")"; }

e2e_start_app
wid=$(e2e_wait_window '^\(表示なし\)$')
xdotool windowsize --sync "$wid" 640 480
e2e_sync "$wid"
shot=$(e2e_screenshot "$wid" 1-listed.png)
bar1=$(status_bar "$shot" 1-status.png)

# The focus starts in the folder pane, on "..": Down selects alpha.
e2e_key "$wid" Down
e2e_wait_title "$wid" '^a1\.jpg$' >/dev/null
shot=$(e2e_wait_screenshot "$wid" 2-alpha-selected.png bar_differs "$bar1" 2-status.png) || true
bar2=$(status_bar "$shot" 2-status.png)
differ "$bar1" "$bar2" || e2e_fail "the status bar did not change when alpha was selected"

# Enter: alpha is listed with its ".." selected, so no picture is shown.
e2e_key "$wid" Return
e2e_wait_title "$wid" '^\(表示なし\)$' >/dev/null
shot=$(e2e_screenshot "$wid" 3-alpha-entered.png)
bar3=$(status_bar "$shot" 3-status.png)

# Down: its sub-folder inner and its picture.
e2e_key "$wid" Down
e2e_wait_title "$wid" '^i1\.jpg$' >/dev/null
shot=$(e2e_wait_screenshot "$wid" 4-inner-selected.png bar_differs "$bar3" 4-status.png) || true
bar4=$(status_bar "$shot" 4-status.png)
differ "$bar3" "$bar4" || e2e_fail "the status bar did not change when inner was selected"

# Backspace: up again, alpha selected and its first picture shown; the
# status bar reads as it did when alpha was selected the first time.
e2e_key "$wid" BackSpace
e2e_wait_title "$wid" '^a1\.jpg$' >/dev/null
shot=$(e2e_wait_screenshot "$wid" 5-back-up.png bar_same "$bar2" 5-status.png) || true
bar5=$(status_bar "$shot" 5-status.png)
differ "$bar2" "$bar5" && e2e_fail "after going up the status bar differs from the first look at alpha"

# Right: the next picture of alpha, with the focus still in the pane the
# arrows move among folders, so Space first hands it to the picture side.
e2e_key "$wid" space Right
e2e_wait_title "$wid" '^a2\.jpg$' >/dev/null
e2e_screenshot "$wid" 6-second-picture.png >/dev/null

e2e_close "$wid"
e2e_wait_exit
[[ $E2E_STATUS == 0 ]] || e2e_fail "the program exited with $E2E_STATUS"
path=$(e2e_setting Path)
[[ ${path//\\\\/\\} == "$key" ]] || e2e_fail "Path is '$path', not the listed '$key'"
e2e_pass
