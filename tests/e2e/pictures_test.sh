# SPDX-License-Identifier: GPL-3.0-or-later
# Real JPEGs in the real window: the picture at its own size, fitted to the
# area and at 50 %, measured in screenshots by the area its colour covers;
# and the message for a broken file.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

root="$E2E_TMP/root"
mkdir -p "$root/pics"
convert -size 400x300 xc:'#30c050' -quality 95 "$root/pics/a.jpg"
convert -size 300x400 xc:'#c07020' -quality 95 "$root/pics/b.jpg"
convert -size 640x480 plasma:fractal -quality 90 "$root/pics/c.jpg"
printf 'not a picture' >"$root/pics/bad.jpg"

# Start with the parent folder listed; C: is the root folder.
key="C:${root//\//\\}"
mkdir -p "$XDG_CONFIG_HOME/orvex"
printf '[General]\nPath=%s\n' "${key//\\/\\\\}" >"$(e2e_config_file)"

# Bounding box (WxH) of the pixels near a colour in a screenshot.
colour_box() {
  convert "$1" -fuzz 7% -fill black +opaque "$2" -bordercolor black -border 1 -trim \
    -format '%wx%h' info: 2>/dev/null
}
# Checks for e2e_wait_screenshot: the colour covers exactly WxH; fitted (larger than 400x300 and
# 4:3 within a pixel of rounding); the message's red shows.
covers() { [[ $(colour_box "$3" "$1") == "$2" ]]; }
fitted() {
  local box w h
  box=$(colour_box "$1" '#30c050')
  w=${box%x*} h=${box#*x}
  ((w > 400 && h > 300 && w * 3 - h * 4 <= 4 && h * 4 - w * 3 <= 4))
}
message_shown() {
  local box
  box=$(colour_box "$1" '#ff0000')
  [[ -n $box && $box != 1x1 ]]
}

e2e_start_app
wid=$(e2e_wait_window '^\(表示なし\)$')
xdotool windowsize --sync "$wid" 1000 760
# The focus starts in the folder pane on "..": Down selects the folder and
# shows its first picture.
e2e_key "$wid" Down
e2e_wait_title "$wid" '^a\.jpg$' >/dev/null

# The title changes before the picture is painted: the screenshot waits for the paint.
shot=$(e2e_wait_screenshot "$wid" original.png covers '#30c050' 400x300) || true
box=$(colour_box "$shot" '#30c050')
[[ $box == 400x300 ]] || e2e_fail "at its own size the picture covers $box, not 400x300"

# Fit to the area: View menu, access key A.
e2e_key "$wid" alt+v
e2e_key "$wid" a
shot=$(e2e_wait_screenshot "$wid" fit.png fitted) || true
box=$(colour_box "$shot" '#30c050')
w=${box%x*} h=${box#*x}
((w > 400 && h > 300)) || e2e_fail "fitted, the picture covers $box"
# 4:3 within a pixel of rounding.
((w * 3 - h * 4 <= 4 && h * 4 - w * 3 <= 4)) || e2e_fail "fitted, the picture lost its shape: $box"

# Scale from the slider: View menu, the first item with access key S, Enter.
e2e_key "$wid" alt+v
e2e_key "$wid" s Return
# The slider band stretches to the window's right edge; Ctrl and the wheel
# step it by 10 % a notch, from 100 % down to 50 %.
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove --window "$wid" $((WIDTH - 40)) 33
for _ in 1 2 3 4 5; do xdotool keydown ctrl click 5 keyup ctrl; done
e2e_sync "$wid"
shot=$(e2e_wait_screenshot "$wid" scale-50.png covers '#30c050' 200x150) || true
box=$(colour_box "$shot" '#30c050')
[[ $box == 200x150 ]] || e2e_fail "at 50 % the picture covers $box, not 200x150"

# The broken file: two pictures on from the picture side.
e2e_key "$wid" space Right Right
e2e_wait_title "$wid" '^bad\.jpg$' >/dev/null
shot=$(e2e_wait_screenshot "$wid" broken.png message_shown) || true
box=$(colour_box "$shot" '#ff0000')
[[ -n $box && $box != 1x1 ]] || e2e_fail "no message for the broken file"
e2e_log "message covers $box"

e2e_close "$wid"
e2e_wait_exit
e2e_pass
