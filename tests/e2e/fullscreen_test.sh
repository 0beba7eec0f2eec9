# SPDX-License-Identifier: GPL-3.0-or-later
# Full screen under a window manager: F11 gives the screen to the picture alone, fitted to it,
# the pointer hidden after a rest; keys, the popup menu, the menu items' shortcuts and the slide
# show work in it; Esc during a show pauses and resumes as ever, Esc without a show and F11 give
# the window back as it was, also a maximised one. Nothing of it is saved: closing in full screen writes the settings that
# closing the window would have.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

command -v convert >/dev/null || e2e_fail "convert is not installed (Debian package imagemagick)"

pics=$E2E_TMP/pics
mkdir -p -- "$pics"
colours=(red lime blue)
for i in 1 2 3; do convert -size 160x120 "xc:${colours[i - 1]}" "$pics/p$i.jpg"; done
key="C:${E2E_TMP//\//\\}"
mkdir -p -- "$XDG_CONFIG_HOME/orvex"
printf '[General]\nPath=%s\nView=1\nTime=0\nLoop=-1\n' "${key//\\/\\\\}" >"$(e2e_config_file)"

geometry() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y $WIDTH $HEIGHT"
}

# Waits until the window's place and size are the given ones ("x y width height").
wait_geometry() {
  local wid=$1 want=$2 why=$3 deadline=$((SECONDS + E2E_TIMEOUT)) now
  while :; do
    now=$(geometry "$wid")
    [[ $now == "$want" ]] && return 0
    ((SECONDS < deadline)) || e2e_fail "the window is at $now, not $want, $why"
    sleep "$E2E_POLL"
  done
}

# Waits until the mouse pointer is shown or hidden.
wait_pointer() {
  local want=$1 why=$2 deadline=$((SECONDS + E2E_TIMEOUT))
  until [[ $(python3 "$E2E_LIB_DIR/xcursor.py") == "$want" ]]; do
    ((SECONDS < deadline)) || e2e_fail "the pointer is not $want $why"
    sleep "$E2E_POLL"
  done
}

# Passes when the screenshot's part in the given colour is exactly the given box (WxH+X+Y).
# Everything else turns black, framed in black so that the box is found whatever the corners show.
colour_box() {
  local colour=$1 want=$2 shot=$3 box
  box=$(convert "$shot" -fuzz 25% -fill black +opaque "$colour" -bordercolor black -border 1 \
    -format '%@' info:)
  [[ $box =~ ^([0-9]+x[0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  [[ ${BASH_REMATCH[1]}+$((BASH_REMATCH[2] - 1))+$((BASH_REMATCH[3] - 1)) == "$want" ]]
}

e2e_start_wm
e2e_start_app
wid=$(e2e_wait_window '^\(表示なし\)$')
e2e_key "$wid" Down
e2e_wait_title "$wid" '^p1\.jpg$' >/dev/null
window=$(geometry "$wid")

# F11: the 160x120 picture fitted to the 1280x1024 screen, with nothing else beside it.
e2e_key "$wid" F11
wait_geometry "$wid" "0 0 1280 1024" "in full screen"
e2e_wait_screenshot "$wid" full.png colour_box red 1280x960+0+0 >/dev/null ||
  e2e_fail "the picture does not fill the screen's width alone (full.png)"

# The pointer hides after a rest over the picture and comes back when the mouse moves.
xdotool mousemove --window "$wid" 600 400
e2e_sync "$wid"
wait_pointer hidden "after a rest over the picture"
xdotool mousemove_relative 7 5
wait_pointer shown "when the mouse moves"

# The keys step the pictures (the focus left the hidden folder pane), the popup menu works.
e2e_key "$wid" Right
e2e_wait_title "$wid" '^p2\.jpg$' >/dev/null
e2e_click "$wid" 640 500 3
xdotool key --delay 20 Down Return  # the popup's first item, back
e2e_sync "$wid"
e2e_wait_title "$wid" '^p1\.jpg$' >/dev/null

# The slide show from its shortcut; Esc pauses and resumes it and keeps full screen.
e2e_key "$wid" ctrl+Insert
e2e_wait_title "$wid" '^p[23]\.jpg$' >/dev/null
e2e_key "$wid" Escape
held=$(xdotool getwindowname "$wid")
sleep 0.9  # a negative check: a paused show stays for three periods of 300 ms
[[ $(xdotool getwindowname "$wid") == "$held" ]] || e2e_fail "Esc did not pause the show"
wait_geometry "$wid" "0 0 1280 1024" "after Esc paused the show"
e2e_key "$wid" Escape
deadline=$((SECONDS + E2E_TIMEOUT))
until [[ $(xdotool getwindowname "$wid") != "$held" ]]; do
  ((SECONDS < deadline)) || e2e_fail "Esc did not resume the show"
  sleep "$E2E_POLL"
done
e2e_key "$wid" shift+Insert
wait_geometry "$wid" "0 0 1280 1024" "after the show stopped"

# Without a show Esc gives the window back, and so does F11.
e2e_key "$wid" Escape
wait_geometry "$wid" "$window" "after Esc"
wait_pointer shown "after full screen"
e2e_screenshot "$wid" back.png >/dev/null
e2e_key "$wid" F11
wait_geometry "$wid" "0 0 1280 1024" "in full screen again"
e2e_key "$wid" F11
wait_geometry "$wid" "$window" "after F11 again"
e2e_close "$wid"
e2e_wait_exit
[[ $E2E_STATUS == 0 ]] || e2e_fail "the program ended with status $E2E_STATUS"
cp -- "$(e2e_config_file)" "$E2E_OUT/window.conf"

# Started maximised: full screen gives back the maximised window; closed in full screen, the
# settings are those it started with.
sed -i 's/^\(Window=.*\) 0$/\1 1/' "$(e2e_config_file)"
grep -q '^Window=.* 1$' "$(e2e_config_file)" || e2e_fail "no Window setting to maximise"
cp -- "$(e2e_config_file)" "$E2E_OUT/maximised.conf"
e2e_start_app
wid=$(e2e_wait_window '^\(表示なし\)$')
e2e_key "$wid" Down
e2e_wait_title "$wid" '^p1\.jpg$' >/dev/null
maximised=$(geometry "$wid")
[[ $maximised != "$window" ]] || e2e_fail "the window did not start maximised"
e2e_key "$wid" F11
wait_geometry "$wid" "0 0 1280 1024" "in full screen from maximised"
e2e_key "$wid" F11
wait_geometry "$wid" "$maximised" "back from full screen to maximised"
e2e_key "$wid" F11
wait_geometry "$wid" "0 0 1280 1024" "in full screen before closing"
e2e_close "$wid"
e2e_wait_exit
[[ $E2E_STATUS == 0 ]] || e2e_fail "the program ended with status $E2E_STATUS"
diff -u "$E2E_OUT/maximised.conf" "$(e2e_config_file)" >&2 ||
  e2e_fail "closing in full screen saved other settings"

e2e_pass
