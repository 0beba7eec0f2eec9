# SPDX-License-Identifier: GPL-3.0-or-later
# The X server's own screen saver (no desktop service on the bus, as under openbox alone) stays
# off while a slide show runs, and comes on again when the show pauses, stops or the viewer ends.
# The saver's timeout is one second, so a screen that would blank does so at once.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

command -v convert >/dev/null || e2e_fail "convert is not installed (Debian package imagemagick)"

pics=$E2E_TMP/pics
mkdir -p -- "$pics"
for c in red green blue; do convert -size 160x120 "xc:$c" "$pics/$c.jpg"; done
key="C:${E2E_TMP//\//\\}"
mkdir -p -- "$XDG_CONFIG_HOME/orvex"
printf '[General]\nPath=%s\nTime=60\nLoop=-1\n' "${key//\\/\\\\}" >"$(e2e_config_file)"

saver() { python3 "$E2E_LIB_DIR/xsaver.py" "$@"; }

# Waits until the screen saver is on.
saver_comes_on() {
  local why=$1 deadline=$((SECONDS + E2E_TIMEOUT))
  until [[ $(saver state) == on ]]; do
    ((SECONDS < deadline)) || e2e_fail "the screen saver does not come on $why"
    sleep "$E2E_POLL"
  done
}

# Fails when the screen saver comes on within the given seconds (a negative check: it needs
# that span of time).
saver_stays_off() {
  local why=$1 end=$((SECONDS + $2)) state
  while ((SECONDS < end)); do
    state=$(saver state)
    [[ $state != on ]] || e2e_fail "the screen saver came on $why"
    sleep 0.1
  done
}

e2e_start_wm
saver timeout 1
e2e_start_app
wid=$(e2e_wait_window '^\(表示なし\)$')
e2e_key "$wid" Down
e2e_wait_title "$wid" '^blue\.jpg$' >/dev/null

# Without a show the server blanks the idle screen: what the checks below rely on.
saver_comes_on "without a slide show"

e2e_key "$wid" ctrl+Insert
saver_stays_off "while the slide show runs" 3

e2e_key "$wid" Escape
saver_comes_on "while the slide show is paused"
e2e_key "$wid" Escape
saver_stays_off "after the slide show resumed" 3

e2e_key "$wid" shift+Insert
saver_comes_on "after the slide show stopped"

e2e_key "$wid" ctrl+Insert
saver_stays_off "while the slide show runs again" 2
e2e_close "$wid"
e2e_wait_exit
[[ $E2E_STATUS == 0 ]] || e2e_fail "the program ended with status $E2E_STATUS"
saver_comes_on "after the viewer ended during a show"

e2e_pass
