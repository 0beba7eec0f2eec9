# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for end-to-end tests that drive a program in a private X server.
#
# A test script is called as   bash <name>_test.sh <program> <output-dir>   and begins with
#     source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
# Sourcing starts an Xvfb server on a free display, gives the test a throw-away HOME,
# XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR, and sets a trap that ends
# every process the test started (by pid) and removes the throw-away folders when the script
# exits, however it exits. The real user's settings are never read or written.
#
# Variables for the test:
#   E2E_PROGRAM  the program under test (first argument)
#   E2E_OUT      this test's own output folder (program output, screenshots, failure notes)
#   E2E_TMP      a scratch folder for the test's files, removed at exit
#   E2E_PID      pid of the program last started, empty when none runs
#   E2E_STATUS   exit status of the program, set by e2e_wait_exit
#   DISPLAY, HOME, XDG_*_HOME, XDG_RUNTIME_DIR  exported for the program
#
# The script runs with errexit, nounset and pipefail: a helper that fails ends the test with a
# failure, also inside $(...), e.g.   wid=$(e2e_wait_window '^title$')
# Helpers that change the test's state (e2e_start_*, e2e_wait_exit) must not be called in $(...).
#
# Nothing here sleeps a fixed time to wait for something: every wait polls for its condition up
# to a timeout, in seconds (default E2E_TIMEOUT, 20).

set -o errexit -o nounset -o pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: bash ${BASH_SOURCE[1]:-test.sh} <program> <output-dir>" >&2
  exit 2
fi

E2E_NAME=$(basename "${BASH_SOURCE[1]:-e2e}" .sh)
E2E_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_PROGRAM=$1
E2E_OUT=$2/$E2E_NAME
E2E_TIMEOUT=${E2E_TIMEOUT:-20}
E2E_POLL=0.05      # seconds between two looks at a condition
E2E_PID=""
E2E_STATUS=""
E2E_RUNS=0         # programs started so far; numbers their output files
E2E_XVFB_PID=""
E2E_WM_PID=""
E2E_PASSED=0
E2E_OWN_PIDS=()    # every process started here, ended at exit

rm -rf -- "$E2E_OUT"
mkdir -p -- "$E2E_OUT"
E2E_OUT=$(cd "$E2E_OUT" && pwd)

# ---------------------------------------------------------------- reporting

e2e_log() { printf '[%s] %s\n' "$E2E_NAME" "$*" >&2; }

# Ends the test with a failure; the last lines of the program's output go along.
e2e_fail() {
  e2e_log "FAIL: $*"
  local f
  for f in "$E2E_OUT"/program-*.stderr; do
    [[ -s $f ]] || continue
    e2e_log "--- last lines of $(basename "$f"):"
    tail -n 20 -- "$f" >&2 || true
  done
  exit 1
}

e2e_pass() {
  E2E_PASSED=1
  e2e_log "PASS"
  exit 0
}

# ---------------------------------------------------------------- clean-up

e2e__alive() { [[ -n ${1:-} ]] && kill -0 "$1" 2>/dev/null; }

# Ends one process: TERM, then KILL if it is still there after a moment; reaps it.
e2e__end() {
  local pid=$1 i
  e2e__alive "$pid" || { wait "$pid" 2>/dev/null || true; return 0; }
  kill -TERM "$pid" 2>/dev/null || true
  for ((i = 0; i < 40; i++)); do
    e2e__alive "$pid" || break
    sleep "$E2E_POLL"
  done
  if e2e__alive "$pid"; then
    kill -KILL "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
}

e2e__cleanup() {
  local status=$?
  set +o errexit
  trap - EXIT INT TERM HUP
  local i
  # Programs first, then the window manager, the X server last.
  for ((i = ${#E2E_OWN_PIDS[@]} - 1; i >= 0; i--)); do
    e2e__end "${E2E_OWN_PIDS[i]}"
  done
  [[ -n $E2E_WM_PID ]] && e2e__end "$E2E_WM_PID"
  [[ -n $E2E_XVFB_PID ]] && e2e__end "$E2E_XVFB_PID"
  # Keep the settings the test left, for a look after a failure.
  if [[ -n ${E2E_ROOT:-} && -d $E2E_ROOT/config ]]; then
    cp -r -- "$E2E_ROOT/config" "$E2E_OUT/config" 2>/dev/null
  fi
  [[ -n ${E2E_ROOT:-} ]] && rm -rf -- "$E2E_ROOT"
  if [[ $status -ne 0 && $E2E_PASSED -eq 0 ]]; then
    e2e_log "FAIL (exit status $status); output in $E2E_OUT"
  fi
  exit "$status"
}
trap e2e__cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# ---------------------------------------------------------------- private environment

E2E_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/orvex-e2e.XXXXXX")
E2E_TMP=$E2E_ROOT/tmp
mkdir -p -- "$E2E_ROOT/home" "$E2E_ROOT/config" "$E2E_ROOT/cache" "$E2E_ROOT/data" "$E2E_TMP"
mkdir -m 700 -- "$E2E_ROOT/runtime"
export HOME=$E2E_ROOT/home
export XDG_CONFIG_HOME=$E2E_ROOT/config
export XDG_CACHE_HOME=$E2E_ROOT/cache
export XDG_DATA_HOME=$E2E_ROOT/data
export XDG_RUNTIME_DIR=$E2E_ROOT/runtime
export QT_QPA_PLATFORM=xcb
export LANG=C.UTF-8
# Nothing of the user's desktop session may reach the program.
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER XAUTHORITY
unset XDG_SESSION_TYPE XDG_CURRENT_DESKTOP DESKTOP_SESSION
unset LC_ALL QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_STYLE_OVERRIDE

# ---------------------------------------------------------------- the X server

# Starts Xvfb on the first free display from a random start in 100..199 and waits until it
# answers. A display whose lock or socket exists is skipped; should another server take a
# number between the look and the start, that Xvfb exits and the next number is tried.
e2e__start_x() {
  command -v Xvfb >/dev/null || e2e_fail "Xvfb is not installed (Debian package xvfb)"
  local start=$((100 + RANDOM % 100)) k n i
  for ((k = 0; k < 100; k++)); do
    n=$((100 + (start - 100 + k) % 100))
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset \
      >"$E2E_OUT/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    for ((i = 0; i < 200; i++)); do
      if ! e2e__alive "$E2E_XVFB_PID"; then
        wait "$E2E_XVFB_PID" 2>/dev/null || true
        E2E_XVFB_PID=""
        break
      fi
      if xdpyinfo -display ":$n" >/dev/null 2>&1; then
        export DISPLAY=:$n
        return 0
      fi
      sleep "$E2E_POLL"
    done
    if [[ -n $E2E_XVFB_PID ]]; then
      e2e__end "$E2E_XVFB_PID"
      E2E_XVFB_PID=""
      e2e_fail "Xvfb on :$n did not answer"
    fi
  done
  e2e_fail "no free X display in 100..199"
}
e2e__start_x
e2e_log "X server on $DISPLAY (pid $E2E_XVFB_PID), output in $E2E_OUT"

# Starts openbox as window manager and waits until it has taken the screen and answers requests.
# Without a window manager, windows have no frame and keyboard focus goes only where it is set
# explicitly. Owning the screen is not enough: a window mapped while openbox is still starting
# can stay unmapped until some later event wakes openbox (see wm_ready.py).
e2e_start_wm() {
  [[ -z $E2E_WM_PID ]] || return 0
  command -v openbox >/dev/null || e2e_fail "openbox is not installed (Debian package openbox)"
  openbox --sm-disable >"$E2E_OUT/openbox.log" 2>&1 &
  E2E_WM_PID=$!
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    e2e__alive "$E2E_WM_PID" || e2e_fail "openbox ended at start-up"
    ((SECONDS < deadline)) || e2e_fail "openbox did not take the screen"
    sleep "$E2E_POLL"
  done
  python3 "$E2E_LIB_DIR/wm_ready.py" "$((deadline > SECONDS ? deadline - SECONDS : 1))" ||
    e2e_fail "openbox took the screen but does not answer requests"
}

e2e__wm_running() { e2e__alive "$E2E_WM_PID"; }

# ---------------------------------------------------------------- programs

# Starts any program in the background; its output goes to program-<n>.stdout/.stderr in
# E2E_OUT. Only one program under test runs at a time: the previous one must have ended.
e2e_start_program() {
  if e2e__alive "$E2E_PID"; then
    e2e_fail "a program (pid $E2E_PID) is still running"
  fi
  E2E_RUNS=$((E2E_RUNS + 1))
  E2E_STATUS=""
  "$@" >"$E2E_OUT/program-$E2E_RUNS.stdout" 2>"$E2E_OUT/program-$E2E_RUNS.stderr" &
  E2E_PID=$!
  E2E_OWN_PIDS+=("$E2E_PID")
  e2e_log "started $(basename "$1") (pid $E2E_PID)"
}

# Starts the program under test with the given arguments.
e2e_start_app() { e2e_start_program "$E2E_PROGRAM" "$@"; }

# Waits until the program last started has ended and sets E2E_STATUS to its exit status.
e2e_wait_exit() {
  local timeout=${1:-$E2E_TIMEOUT}
  [[ -n $E2E_PID ]] || e2e_fail "e2e_wait_exit: no program was started"
  local deadline=$((SECONDS + timeout))
  while e2e__alive "$E2E_PID"; do
    ((SECONDS < deadline)) || e2e_fail "the program (pid $E2E_PID) did not end in ${timeout}s"
    sleep "$E2E_POLL"
  done
  E2E_STATUS=0
  wait "$E2E_PID" || E2E_STATUS=$?
  e2e_log "program ended with status $E2E_STATUS"
  E2E_PID=""
}

# ---------------------------------------------------------------- windows

# Prints the id of a visible window whose title matches the extended regular expression, once
# there is one (xdotool matches titles ignoring case; e2e_wait_title checks them exactly). Fails when the program has ended first or when time runs out.
e2e_wait_window() {
  local regex=$1 timeout=${2:-$E2E_TIMEOUT} wid
  local deadline=$((SECONDS + timeout))
  while :; do
    wid=$(xdotool search --onlyvisible --name "$regex" 2>/dev/null | head -n 1) || true
    if [[ -n $wid ]]; then
      echo "$wid"
      return 0
    fi
    if [[ -n $E2E_PID ]] && ! e2e__alive "$E2E_PID"; then
      e2e_fail "the program ended before a window titled /$regex/ appeared"
    fi
    ((SECONDS < deadline)) || e2e_fail "no window titled /$regex/ within ${timeout}s"
    sleep "$E2E_POLL"
  done
}

# Waits until the window's title matches the regular expression and prints the title.
e2e_wait_title() {
  local wid=$1 regex=$2 timeout=${3:-$E2E_TIMEOUT} title=""
  local deadline=$((SECONDS + timeout))
  while :; do
    title=$(xdotool getwindowname "$wid" 2>/dev/null) || title=""
    if [[ $title =~ $regex ]]; then
      echo "$title"
      return 0
    fi
    ((SECONDS < deadline)) || e2e_fail "window $wid is titled '$title', not /$regex/"
    sleep "$E2E_POLL"
  done
}

# Gives the window the keyboard focus and waits until it has it. With a window manager the
# window is activated through it (raised and focused); without one the focus is set directly,
# which also holds wherever the pointer goes.
e2e_focus() {
  local wid=$1 deadline=$((SECONDS + E2E_TIMEOUT)) focus
  while :; do
    if e2e__wm_running; then
      xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
    else
      xdotool windowraise "$wid" >/dev/null 2>&1 || true
      xdotool windowfocus --sync "$wid" >/dev/null 2>&1 || true
    fi
    focus=$(xdotool getwindowfocus 2>/dev/null) || focus=""
    [[ $focus == "$wid" ]] && return 0
    ((SECONDS < deadline)) || e2e_fail "window $wid does not take the keyboard focus"
    sleep "$E2E_POLL"
  done
}

# Waits until the program has handled every event sent to it before (keys, clicks): the window
# is pinged and answers from the program's event loop (see wm_ping.py). What a title or a
# screenshot shows afterwards is the state after those events. A window closed by them, or a
# program that ended, passes at once.
e2e_sync() {
  local wid=$1
  python3 "$E2E_LIB_DIR/wm_ping.py" "$wid" "$E2E_TIMEOUT" ||
    e2e_fail "window $wid did not answer within ${E2E_TIMEOUT}s"
}

# Sends keys (xdotool key names: Return, Escape, ctrl+q, Right...) to the window: the focus is
# set first, then the keys are typed through the X test extension as a real keyboard would.
# Returns once the program has handled them.
e2e_key() {
  local wid=$1
  shift
  e2e_focus "$wid"
  xdotool key --clearmodifiers --delay 20 "$@"
  e2e_sync "$wid"
}

# Types text into the window; returns once the program has handled it.
e2e_type() {
  local wid=$1
  shift
  e2e_focus "$wid"
  xdotool type --clearmodifiers --delay 20 "$*"
  e2e_sync "$wid"
}

# Clicks at x, y inside the window (pixels from its top-left corner); button 1 unless given.
e2e_click() {
  local wid=$1 x=$2 y=$3 button=${4:-1}
  if e2e__wm_running; then
    xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
  fi
  xdotool mousemove --window "$wid" --sync "$x" "$y" click "$button"
  e2e_sync "$wid"
}

# Saves a picture of the window; a relative file name is taken inside E2E_OUT. Prints the path.
e2e_screenshot() {
  local wid=$1 file=$2
  [[ $file == /* ]] || file=$E2E_OUT/$file
  import -window "$wid" "$file" || e2e_fail "no screenshot of window $wid"
  echo "$file"
}

# Takes screenshots of the window until the check passes and prints the path of the last one;
# returns 1 when time runs out (the last screenshot stays for the caller's own message). The check
# is a command that gets the screenshot's path as its last argument. The program paints after it
# has handled an event, so a picture is waited for as any other condition.
#   shot=$(e2e_wait_screenshot "$wid" fit.png covers 400x300) || true
e2e_wait_screenshot() {
  local wid=$1 file=$2 shot deadline
  shift 2
  deadline=$((SECONDS + E2E_TIMEOUT))
  while :; do
    shot=$(e2e_screenshot "$wid" "$file")
    if "$@" "$shot"; then
      echo "$shot"
      return 0
    fi
    if ((SECONDS >= deadline)); then
      echo "$shot"
      return 1
    fi
    sleep "$E2E_POLL"
  done
}

# Closes the window as its close box does: the program receives WM_DELETE_WINDOW and may close
# in its own way (a window manager, when one runs, would send the same message).
e2e_close() {
  local wid=$1
  python3 "$E2E_LIB_DIR/wm_delete.py" "$wid" || e2e_fail "could not ask window $wid to close"
}

# Waits until no visible window matches the title any longer.
e2e_wait_window_gone() {
  local regex=$1 timeout=${2:-$E2E_TIMEOUT} deadline
  deadline=$((SECONDS + timeout))
  while xdotool search --onlyvisible --name "$regex" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || e2e_fail "a window titled /$regex/ is still shown"
    sleep "$E2E_POLL"
  done
}

# ---------------------------------------------------------------- settings

# The program's settings file in the test's private configuration folder.
e2e_config_file() { echo "$XDG_CONFIG_HOME/orvex/orvex.conf"; }

# Prints the stored text of one setting of the [General] section; fails when it is absent.
e2e_setting() {
  local key=$1 file
  file=$(e2e_config_file)
  [[ -f $file ]] || e2e_fail "no settings file $file"
  awk -v key="$key" '
    /^\[/ { general = ($0 == "[General]"); next }
    general && index($0, key "=") == 1 { print substr($0, length(key) + 2); found = 1; exit }
    END { exit found ? 0 : 1 }' "$file" || e2e_fail "setting $key is not in $file"
}
