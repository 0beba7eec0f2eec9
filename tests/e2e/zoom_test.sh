# SPDX-License-Identifier: GPL-3.0-or-later
# Zooming by keys and wheel under a window manager: + and - on the main keyboard and the keypad,
# and Ctrl+wheel over the picture, change the scale by ten per cent, in the scale mode (kept when
# the window closes); the keys keep the middle of the picture area in place, the wheel the point
# under the pointer.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

command -v convert >/dev/null || e2e_fail "convert is not installed (Debian package imagemagick)"

pics=$E2E_TMP/pics
mkdir -p -- "$pics"
convert -size 100x80 xc:red "$pics/a.jpg"
# A picture whose colour tells the place: red grows to the right, green downward.
python3 - "$E2E_TMP/grad.ppm" <<'PY'
import sys
w, h = 1000, 800
rows = bytearray()
for y in range(h):
    g = round(y * 255 / (h - 1))
    for x in range(w):
        rows += bytes((round(x * 255 / (w - 1)), g, 128))
with open(sys.argv[1], "wb") as f:
    f.write(b"P6 %d %d 255\n" % (w, h) + rows)
PY
convert "$E2E_TMP/grad.ppm" -quality 100 -sampling-factor 1x1 "$pics/b.jpg"
key="C:${E2E_TMP//\//\\}"
mkdir -p -- "$XDG_CONFIG_HOME/orvex"
printf '[General]\nPath=%s\nView=0\n' "${key//\\/\\\\}" >"$(e2e_config_file)"

# Passes when the screenshot's red part is exactly the given box (WxH+X+Y).
red_box() {
  local want=$1 shot=$2 box
  box=$(convert "$shot" -fuzz 25% -fill black +opaque red -bordercolor black -border 1 \
    -format '%@' info:)
  [[ $box =~ ^([0-9]+x[0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  [[ ${BASH_REMATCH[1]}+$((BASH_REMATCH[2] - 1))+$((BASH_REMATCH[3] - 1)) == "$want" ]]
}

# Steps with the given keys (or wheel notches) and waits until the red picture is the given box.
zoom_to() {
  local want=$1
  shift
  "$@"
  e2e_wait_screenshot "$wid" zoom.png red_box "$want" >/dev/null ||
    e2e_fail "after '$*' the picture is not $want (zoom.png)"
}

# Ctrl with the wheel at x, y of the window: notches up (positive) or down.
ctrl_wheel() {
  local x=$1 y=$2 notches=$3 button=4 i
  ((notches > 0)) || { button=5; notches=$((-notches)); }
  # One connection, so the server takes the move, the key and the clicks in this order.
  local clicks=()
  for ((i = 0; i < notches; i++)); do clicks+=(click "$button"); done
  xdotool mousemove --window "$wid" "$x" "$y" keydown ctrl "${clicks[@]}" keyup ctrl
  e2e_sync "$wid"
}

# The red and green of the window's pixel at x, y: where on the gradient picture it lies.
colour_at() {
  local shot
  shot=$(e2e_screenshot "$wid" point.png)
  convert "$shot" -format "%[fx:int(255*p{$1,$2}.r+0.5)] %[fx:int(255*p{$1,$2}.g+0.5)]" info:
}

# Fails unless two "red green" pairs are the same point of the picture, within two steps of the
# gradient (eight picture pixels across, six down).
same_point() {
  local a=($1) b=($2)
  local dr=$((a[0] - b[0])) dg=$((a[1] - b[1]))
  ((dr * dr <= 4 && dg * dg <= 4)) || e2e_fail "$3: the point at ($1) moved to ($2)"
}

e2e_start_wm
e2e_start_app
wid=$(e2e_wait_window '^\(表示なし\)$')
e2e_key "$wid" Down
e2e_wait_title "$wid" '^a\.jpg$' >/dev/null

# At its own size; where it lies in the window is where the larger ones begin too.
shot=$(e2e_screenshot "$wid" own.png)
box=$(convert "$shot" -fuzz 25% -fill black +opaque red -bordercolor black -border 1 -format '%@' info:)
[[ $box =~ ^100x80\+([0-9]+)\+([0-9]+)$ ]] || e2e_fail "the picture at its own size is $box"
at=+$((BASH_REMATCH[1] - 1))+$((BASH_REMATCH[2] - 1))

zoom_to "110x88$at" e2e_key "$wid" plus
zoom_to "100x80$at" e2e_key "$wid" minus
zoom_to "90x72$at" e2e_key "$wid" minus
zoom_to "100x80$at" e2e_key "$wid" KP_Add
zoom_to "90x72$at" e2e_key "$wid" KP_Subtract
zoom_to "100x80$at" ctrl_wheel 200 120 1
zoom_to "90x72$at" ctrl_wheel 200 120 -1

# The gradient picture at 90 %, larger than the area. Three steps by key keep the middle.
e2e_key "$wid" space Right
e2e_wait_title "$wid" '^b\.jpg$' >/dev/null
before=$(colour_at 296 200)
e2e_key "$wid" plus plus plus
same_point "$before" "$(colour_at 296 200)" "three steps of +"
# Three notches of the wheel keep the point under the pointer.
before=$(colour_at 180 110)
ctrl_wheel 180 110 3
same_point "$before" "$(colour_at 180 110)" "three notches of Ctrl+wheel"
e2e_screenshot "$wid" zoomed.png >/dev/null

e2e_close "$wid"
e2e_wait_exit
[[ $E2E_STATUS == 0 ]] || e2e_fail "the program ended with status $E2E_STATUS"
[[ $(e2e_setting View) == 2 ]] || e2e_fail "View is $(e2e_setting View), not 2 (the scale mode)"

e2e_pass
