# SPDX-License-Identifier: GPL-3.0-or-later
# The interval dialog under a window manager: its outer frame, as the window manager draws it,
# is centred on the main window's outer frame (the difference of the sizes halved toward zero),
# for two places of the main window. Both frames are measured from outside: the client's place
# on the screen and the frame extents the window manager puts on it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

# Prints "x y width height" of a window's outer frame once the window manager has framed it.
outer_frame() {
  local wid=$1 deadline=$((SECONDS + E2E_TIMEOUT)) extents x y w h
  while :; do
    extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ' ')
    [[ $extents =~ ^[0-9]+,[0-9]+,[0-9]+,[0-9]+$ ]] && break
    ((SECONDS < deadline)) || e2e_fail "window $wid has no frame extents"
    sleep "$E2E_POLL"
  done
  IFS=, read -r left right top bottom <<<"$extents"
  read -r x y w h < <(xwininfo -id "$wid" | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
    END { print x, y, w, h }')
  echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# Halves toward zero, as the dialog's centring does.
half() { echo $(($1 / 2)); }

e2e_start_wm
e2e_start_app
wid=$(e2e_wait_window '^\(表示なし\)$')

for place in "40 30" "517 211"; do
  read -r px py <<<"$place"
  xdotool windowmove --sync "$wid" "$px" "$py" || true
  read -r ox oy ow oh < <(outer_frame "$wid")
  e2e_log "main window frame at $ox,$oy size ${ow}x$oh"
  # Slide menu, its last item "表示間隔".
  e2e_key "$wid" alt+s
  e2e_key "$wid" Up Return
  dialog=$(e2e_wait_window '^設定$')
  deadline=$((SECONDS + E2E_TIMEOUT))
  first=""
  while :; do
    read -r dx dy dw dh < <(outer_frame "$dialog")
    [[ -n $first ]] || first="$dx,$dy"
    ex=$((ox + $(half $((ow - dw)))))
    ey=$((oy + $(half $((oh - dh)))))
    [[ "$dx $dy" == "$ex $ey" ]] && break
    if ((SECONDS >= deadline)); then
      e2e_screenshot root "dialog-$px-$py.png" >/dev/null || true
      e2e_fail "dialog frame at $dx,$dy size ${dw}x$dh; centred on the main window it is at $ex,$ey"
    fi
    sleep "$E2E_POLL"
  done
  e2e_log "dialog frame at $dx,$dy size ${dw}x$dh: centred (first seen at $first)"
  e2e_key "$dialog" Escape
  e2e_wait_window_gone '^設定$'
done

e2e_close "$wid"
e2e_wait_exit
[[ $E2E_STATUS == 0 ]] || e2e_fail "the program ended with status $E2E_STATUS"
e2e_pass
