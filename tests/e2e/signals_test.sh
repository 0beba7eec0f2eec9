# SPDX-License-Identifier: GPL-3.0-or-later
# Termination signals close the window as its close box does: the settings
# are saved and the program ends with status 0. A settings folder on a full
# or a read-only file system leaves the old file as it was; the program says
# why on standard error, and still runs and closes normally.
#
# The file-system cases need root and mount(8); the script runs itself in a
# mount namespace of its own, so its mounts vanish with it whatever happens.
if [[ -z ${ORVEX_SIGNALS_NS:-} && $(id -u) == 0 ]] && unshare -m --propagation private true 2>/dev/null; then
  ORVEX_SIGNALS_NS=1 exec unshare -m --propagation private bash "${BASH_SOURCE[0]}" "$@"
fi
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

mkdir -p "$E2E_TMP/start/sub"
cd "$E2E_TMP/start"
expected_path="C:$(pwd | tr '/' '\\')"

for signal in TERM HUP INT; do
  rm -f -- "$(e2e_config_file)"
  e2e_start_app
  wid=$(e2e_wait_window '^\(表示なし\)$')
  kill "-$signal" "$E2E_PID"
  e2e_wait_exit
  [[ $E2E_STATUS == 0 ]] || e2e_fail "SIG$signal: exit status $E2E_STATUS, expected 0"
  path=$(e2e_setting Path)
  [[ ${path//\\\\/\\} == "$expected_path" ]] || e2e_fail "SIG$signal: Path is '$path'"
  [[ $(e2e_setting StatusBar) == -1 ]] || e2e_fail "SIG$signal: the settings were not saved"
done

if [[ -z ${ORVEX_SIGNALS_NS:-} ]]; then
  e2e_log "not root or no mount namespace: the full and read-only file systems are left out"
  e2e_pass
fi

# Starts the viewer with its settings on a file system of its own that holds
# an old settings file, lets `spoil` make saving impossible, closes the window
# by its close box and checks the outcome.
# $1 what is tested, $2 the reason expected on standard error, $3 spoil
save_fails_on() {
  local what=$1 reason=$2 spoil=$3
  local fs=$E2E_TMP/fs-$RANDOM
  mkdir -p "$fs"
  mount -t tmpfs -o size=64k,mode=755 tmpfs "$fs" || e2e_fail "$what: cannot mount a tmpfs"
  export XDG_CONFIG_HOME=$fs
  mkdir -p "$fs/orvex"
  printf '[General]\nView=2\nLoop=-1\nPath=@\n' >"$fs/orvex/orvex.conf"
  local old
  old=$(cat "$fs/orvex/orvex.conf")
  "$spoil" "$fs"
  e2e_start_app
  wid=$(e2e_wait_window '^\(表示なし\)$')
  # Still running: a key goes through (the View menu opens and closes).
  e2e_key "$wid" alt+v
  e2e_key "$wid" Escape
  e2e_close "$wid"
  e2e_wait_exit
  [[ $E2E_STATUS == 0 ]] || e2e_fail "$what: exit status $E2E_STATUS"
  [[ $(cat "$fs/orvex/orvex.conf") == "$old" ]] || e2e_fail "$what: the old file was changed"
  local err=$E2E_OUT/program-$E2E_RUNS.stderr
  grep -q "the settings could not be saved: .*orvex.conf: $reason" "$err" ||
    e2e_fail "$what: no reason '$reason' on standard error"
  e2e_log "$what: $(grep 'could not be saved' "$err")"
  umount "$fs"
}

fill_up() { dd if=/dev/zero of="$1/filler" bs=4k 2>/dev/null || true; }
read_only() { mount -o remount,ro "$1"; }

save_fails_on "full file system" "No space left on device" fill_up
save_fails_on "read-only file system" "Read-only file system" read_only
e2e_pass
