# SPDX-License-Identifier: GPL-3.0-or-later
# Self-test of the end-to-end helpers, with xmessage (x11-utils) standing in for the program:
# its exit status tells which way it was closed (a button's value, 1 for WM_DELETE_WINDOW).
# The program under test (first argument) is not started here.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

command -v xmessage >/dev/null || e2e_fail "xmessage is not installed (Debian package x11-utils)"

# Starts xmessage with two buttons, "okay" (the default, status 0) and "other" (status 7),
# under a title of its own, and prints its window id.
start_stand_in() {
  local title=$1
  e2e_start_program xmessage -title "$title" -buttons "okay:0,other:7" -default okay \
    "harness self-test"
}

expect_status() {
  [[ $E2E_STATUS == "$1" ]] || e2e_fail "$2: exit status $E2E_STATUS, expected $1"
}

# Centre of the right-most button of an xmessage window, relative to the window: the buttons are
# the lowest child windows of its form.
right_button_centre() {
  xwininfo -tree -id "$1" | awk '
    $0 ~ /[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+ +\+-?[0-9]+\+-?[0-9]+$/ {
      split($(NF - 1), g, /[x+]/)          # width, height, x, y within the parent
      depth = match($0, /[^ ]/)
      if (form == 0) { form = depth; next }  # the form fills the window
      if (depth != form + 3) next            # its direct children only
      if (g[4] > y || (g[4] == y && g[3] > x)) { x = g[3]; y = g[4]; w = g[1]; h = g[2] }
    }
    END { if (w == 0) exit 1; printf "%d %d\n", x + w / 2, y + h / 2 }'
}

# --- the private environment
[[ $HOME == "$E2E_ROOT"/* && $XDG_CONFIG_HOME == "$E2E_ROOT"/* ]] || e2e_fail "HOME is not private"
[[ $(stat -c %a "$XDG_RUNTIME_DIR") == 700 ]] || e2e_fail "XDG_RUNTIME_DIR is not mode 700"
[[ $QT_QPA_PLATFORM == xcb ]] || e2e_fail "QT_QPA_PLATFORM is $QT_QPA_PLATFORM"
n=${DISPLAY#:}
((n >= 100 && n <= 199)) || e2e_fail "display $DISPLAY is outside 100..199"
[[ -e /tmp/.X$n-lock ]] || e2e_fail "no lock for $DISPLAY"
[[ $(e2e_config_file) == "$XDG_CONFIG_HOME/orvex/orvex.conf" ]] || e2e_fail "settings path"

# --- waits that must fail when their condition never comes
if (e2e_wait_window '^no such window$' 1) 2>/dev/null; then
  e2e_fail "e2e_wait_window found a window that does not exist"
fi

# --- key, title and screenshot, without a window manager
title="harness-$$-key"
start_stand_in "$title"
wid=$(e2e_wait_window "^$title\$")
[[ $(e2e_wait_title "$wid" "^harness-[0-9]+-key\$") == "$title" ]] || e2e_fail "title"
if (e2e_wait_title "$wid" '^another title$' 1) 2>/dev/null; then
  e2e_fail "e2e_wait_title matched a title the window does not have"
fi
shot=$(e2e_screenshot "$wid" key.png)
[[ -s $shot ]] || e2e_fail "empty screenshot"
read -r width height < <(identify -format '%w %h\n' "$shot")
eval "$(xdotool getwindowgeometry --shell "$wid")"  # sets WIDTH and HEIGHT, among others
[[ "$width $height" == "$WIDTH $HEIGHT" ]] ||
  e2e_fail "screenshot is $width x $height, the window $WIDTH x $HEIGHT"
colours=$(identify -format '%k' "$shot")
((colours > 1)) || e2e_fail "the screenshot is blank"
e2e_key "$wid" Return
e2e_wait_exit
expect_status 0 "Return on the default button"

# --- a click on a given point
title="harness-$$-click"
start_stand_in "$title"
wid=$(e2e_wait_window "^$title\$")
read -r bx by < <(right_button_centre "$wid") || e2e_fail "no buttons found in the stand-in"
e2e_click "$wid" "$bx" "$by"
e2e_wait_exit
expect_status 7 "click on the right button"

# --- the close box, without a window manager
title="harness-$$-close"
start_stand_in "$title"
wid=$(e2e_wait_window "^$title\$")
# A program that does not end in time makes e2e_wait_exit fail.
if (e2e_wait_exit 1) 2>/dev/null; then
  e2e_fail "e2e_wait_exit returned while the program still ran"
fi
e2e_close "$wid"
e2e_wait_exit
expect_status 1 "close box"
e2e_wait_window_gone "^$title\$"

# --- the same through a window manager, which frames the window and moves the focus
e2e_start_wm
title="harness-$$-wm-key"
start_stand_in "$title"
wid=$(e2e_wait_window "^$title\$")
e2e_key "$wid" Return
e2e_wait_exit
expect_status 0 "Return under the window manager"

title="harness-$$-wm-close"
start_stand_in "$title"
wid=$(e2e_wait_window "^$title\$")
e2e_screenshot "$wid" wm-close.png >/dev/null
e2e_close "$wid"
e2e_wait_exit
expect_status 1 "close box under the window manager"

# --- clean-up: a nested test that fails with its X server, window manager and a program still
# running must leave none of them behind, nor its private folders.
inner=$E2E_TMP/nested_test.sh
cat >"$inner" <<EOF
source "$E2E_LIB_DIR/lib.sh" "\$@"
e2e_start_wm
e2e_start_program xmessage -title "nested-$$" "left running"
wid=\$(e2e_wait_window "^nested-$$\\\$")
echo "\$E2E_XVFB_PID \$E2E_WM_PID \$E2E_PID \${DISPLAY#:} \$E2E_ROOT" >"$E2E_TMP/nested.pids"
e2e_fail "failing on purpose"
EOF
inner_status=0
bash "$inner" "$E2E_PROGRAM" "$E2E_OUT" 2>"$E2E_OUT/nested.log" || inner_status=$?
[[ $inner_status == 1 ]] || e2e_fail "the nested test ended with $inner_status, not 1"
read -r xvfb wm app display root <"$E2E_TMP/nested.pids"
for pid in "$xvfb" "$wm" "$app"; do
  if kill -0 "$pid" 2>/dev/null; then
    e2e_fail "process $pid of the nested test is still running"
  fi
done
[[ ! -e $root ]] || e2e_fail "the nested test left $root"
[[ ! -e /tmp/.X$display-lock ]] || e2e_fail "the nested test left the lock of :$display"
[[ $display != "$n" ]] || e2e_fail "the nested test shared the display"

e2e_pass
