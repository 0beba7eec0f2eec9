# Under a window manager the window comes back at the place and size it was
# closed at, without creeping by its frame from one start to the next.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
e2e_start_wm
mkdir -p "$E2E_TMP/start"
cd "$E2E_TMP/start"

inside() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
  /^ *Width/ {w=$NF} /^ *Height/ {h=$NF} END {print x, y, w, h}'; }

e2e_start_app
wid=$(e2e_wait_window '^\(表示なし\)$')
xdotool windowsize --sync "$wid" 640 480
xdotool windowmove --sync "$wid" 200 150
sleep 0.3
first=$(inside "$wid")
e2e_close "$wid"
e2e_wait_exit
e2e_log "closed at $first; saved $(e2e_setting Window)"
for run in 2 3; do
  e2e_start_app
  wid=$(e2e_wait_window '^\(表示なし\)$')
  sleep 0.3
  now=$(inside "$wid")
  [[ $now == "$first" ]] || e2e_fail "start $run shows the window at $now, not $first"
  e2e_close "$wid"
  e2e_wait_exit
done
e2e_pass
