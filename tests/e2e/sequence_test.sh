# SPDX-License-Identifier: GPL-3.0-or-later
# Stepping through a folder of ten pictures in the real program: the arrow and page keys on the
# picture side, a slide show at interval 0 that pauses and resumes by Esc, and the interval
# dialog opened from the Slide menu, set with the arrow keys and confirmed with Enter.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

command -v convert >/dev/null || e2e_fail "convert is not installed (Debian package imagemagick)"

# Ten pictures of ten colours in a folder "pics".
pics=$E2E_TMP/pics
mkdir -p -- "$pics"
colours=(red orange yellow green cyan blue navy purple magenta gray)
for i in $(seq 1 10); do
  convert -size 160x120 "xc:${colours[i - 1]}" -quality 90 "$pics/$(printf 'p%02d.jpg' "$i")"
done

# The listed folder is the parent of "pics", in the viewer's own path form (C: is the root
# folder; the settings file doubles each backslash).
key="C:${E2E_TMP//\//\\}"
mkdir -p -- "$XDG_CONFIG_HOME/orvex"
printf '[General]\nPath=%s\nTime=0\nLoop=0\n' "${key//\\/\\\\}" >"$(e2e_config_file)"

e2e_start_wm
e2e_start_app
wid=$(e2e_wait_window '^\(表示なし\)$')

# The pane has the focus and ".." is selected; Down selects "pics", which shows its first picture.
e2e_key "$wid" Down
e2e_wait_title "$wid" '^p01\.jpg$' >/dev/null

# Space hands the focus to the picture side, where the arrows and page keys step.
e2e_key "$wid" space
e2e_key "$wid" Right
e2e_wait_title "$wid" '^p02\.jpg$' >/dev/null
e2e_key "$wid" Down
e2e_wait_title "$wid" '^p03\.jpg$' >/dev/null
e2e_key "$wid" Left
e2e_wait_title "$wid" '^p02\.jpg$' >/dev/null
e2e_key "$wid" Next
e2e_wait_title "$wid" '^p10\.jpg$' >/dev/null
e2e_key "$wid" Prior
e2e_wait_title "$wid" '^p01\.jpg$' >/dev/null
e2e_key "$wid" ctrl+Right
e2e_wait_title "$wid" '^p02\.jpg$' >/dev/null
e2e_screenshot "$wid" stepped.png >/dev/null

# Ctrl+Insert starts the slide show at interval 0: the title moves on by itself.
e2e_key "$wid" ctrl+Insert
e2e_wait_title "$wid" '^p0[4-9]\.jpg$|^p10\.jpg$' >/dev/null

# Esc pauses it: the title holds still over several periods of 300 ms.
e2e_key "$wid" Escape
held=$(xdotool getwindowname "$wid")
for _ in 1 2 3 4 5 6; do
  sleep 0.3  # a negative check: nothing may change over a span of time
  [[ $(xdotool getwindowname "$wid") == "$held" ]] || e2e_fail "the paused show moved on"
done
e2e_screenshot "$wid" paused.png >/dev/null

# Esc again resumes it from there.
e2e_key "$wid" Escape
deadline=$((SECONDS + E2E_TIMEOUT))
until [[ $(xdotool getwindowname "$wid") != "$held" ]]; do
  ((SECONDS < deadline)) || e2e_fail "the resumed show does not move on"
  sleep "$E2E_POLL"
done
e2e_screenshot "$wid" resumed.png >/dev/null

# Shift+Insert stops it; the title holds still again. e2e_key returns once the program has
# handled the key, so the title read next is the one the stopped show stays on.
e2e_key "$wid" shift+Insert
stopped=$(xdotool getwindowname "$wid")
sleep 0.9  # a negative check again
[[ $(xdotool getwindowname "$wid") == "$stopped" ]] || e2e_fail "the stopped show moved on"

# The interval dialog from the Slide menu: Alt+S opens it on its first item, Up goes round to
# its last, "表示間隔", and Enter chooses it; three steps right on the slider and Enter make 3
# seconds.
e2e_key "$wid" alt+s
e2e_key "$wid" Up Return
dialog=$(e2e_wait_window '^設定$')
e2e_screenshot "$dialog" dialog.png >/dev/null
e2e_key "$dialog" Right Right Right
e2e_screenshot "$dialog" dialog-3.png >/dev/null
e2e_key "$dialog" Return
e2e_wait_window_gone '^設定$'
e2e_screenshot "$wid" interval.png >/dev/null

# The interval is kept when the window closes.
e2e_close "$wid"
e2e_wait_exit
[[ $E2E_STATUS == 0 ]] || e2e_fail "the program ended with status $E2E_STATUS"
[[ $(e2e_setting Time) == 3 ]] || e2e_fail "Time is $(e2e_setting Time), not 3"

e2e_pass
