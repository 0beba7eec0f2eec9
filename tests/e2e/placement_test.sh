# SPDX-License-Identifier: GPL-3.0-or-later
# Under a window manager the window comes back at the place and size it was
# closed at, without creeping by its frame from one start to the next; one
# saved larger than the screen comes back inside it, frame and all.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
e2e_start_wm
mkdir -p "$E2E_TMP/start"
cd "$E2E_TMP/start"

inside() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
  /^ *Width/ {w=$NF} /^ *Height/ {h=$NF} END {print x, y, w, h}'; }

# Prints the window's place and size once they have held still over a few looks and the program
# has handled the events that brought them; the optional regex is what they must match.
settled() {
  local wid=$1 want=${2:-.} deadline=$((SECONDS + 2 * E2E_TIMEOUT)) now last="" same=0
  while :; do
    now=$(inside "$wid")
    if [[ $now == "$last" && $now =~ $want ]]; then
      same=$((same + 1))
      if ((same >= 3)); then
        # The program answers only after it has read every configure event sent before.
        e2e_sync "$wid"
        [[ $(inside "$wid") == "$now" ]] && break
        same=0
      fi
    else
      same=0
    fi
    last=$now
    ((SECONDS < deadline)) || e2e_fail "window $wid is at $now, not settled at /$want/"
    sleep "$E2E_POLL"
  done
  echo "$now"
}

e2e_start_app
wid=$(e2e_wait_window '^\(表示なし\)$')
xdotool windowsize --sync "$wid" 640 480
xdotool windowmove --sync "$wid" 200 150
first=$(settled "$wid" ' 640 480$')
e2e_close "$wid"
e2e_wait_exit
e2e_log "closed at $first; saved $(e2e_setting Window)"
for run in 2 3; do
  e2e_start_app
  wid=$(e2e_wait_window '^\(表示なし\)$')
  # The place it is restored at, once the window manager has framed it: a window that creeps
  # settles somewhere else and fails on the time limit.
  now=$(settled "$wid" "^$first\$")
  [[ $now == "$first" ]] || e2e_fail "start $run shows the window at $now, not $first"
  e2e_close "$wid"
  e2e_wait_exit
done

# Saved on a larger screen, or at a smaller scale: the window with its frame (title bar and
# close box) and the status bar along its bottom lie inside this 1280x1024 screen (640x512 in
# Qt's pixels at a scale of 2).
for saved in "1500 1100:1" "1000 760:2"; do
  sed -i "s/^Window=.*/Window=50 60 ${saved%:*} 0/" "$(e2e_config_file)"
  QT_SCALE_FACTOR=${saved#*:} e2e_start_app
  wid=$(e2e_wait_window '^\(表示なし\)$')
  read -r x y w h <<<"$(settled "$wid" ' [0-9]+ [0-9]+$')"
  extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  read -r left right top bottom <<<"$extents"
  e2e_log "saved $saved: inside $x $y $w $h, frame $left $right $top $bottom"
  ((x - left >= 0 && y - top >= 0 && x + w + right <= 1280 && y + h + bottom <= 1024)) ||
    e2e_fail "the window with its frame ($left $right $top $bottom) at $x $y $w $h leaves the screen"
  ((w + left + right >= 1200 && h + top + bottom >= 950)) ||
    e2e_fail "the fitted window is $w x $h, much smaller than the screen"
  e2e_close "$wid"
  e2e_wait_exit
done
e2e_pass
