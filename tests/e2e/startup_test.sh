# SPDX-License-Identifier: GPL-3.0-or-later
# The program starts in its own X server, shows its window with the caption
# of an empty picture area and the class its desktop entry names, closes by its close box and writes its seven
# settings; the next start honours them and saves them again.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

mkdir -p "$E2E_TMP/start/sub"
cd "$E2E_TMP/start"

e2e_start_app
wid=$(e2e_wait_window '^\(表示なし\)$')
e2e_screenshot "$wid" first-start.png >/dev/null
# Docks pair the window with its desktop entry by the window's class.
entry=$(dirname "${BASH_SOURCE[0]}")/../../data/org.orvex.Orvex.desktop
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
classes=$(xprop -id "$wid" WM_CLASS)
[[ -n $wm_class && $classes == *"\"$wm_class\"" ]] ||
  e2e_fail "the window's $classes does not match the entry's StartupWMClass '$wm_class'"
# Hide the band bar from the View menu (its access key T).
e2e_key "$wid" alt+v
e2e_key "$wid" t
e2e_close "$wid"
e2e_wait_exit
[[ $E2E_STATUS == 0 ]] || e2e_fail "the program exited with $E2E_STATUS"

for key in Path View Loop Time ToolBar PageBar StatusBar; do
  value=$(e2e_setting "$key")
  e2e_log "$key=$value"
done
[[ $(e2e_setting ToolBar) == 0 ]] || e2e_fail "the hidden band bar was not saved"
[[ $(e2e_setting View) == 0 ]] || e2e_fail "View should be 0 on a first start"
[[ $(e2e_setting Time) == 1 ]] || e2e_fail "Time should be 1 on a first start"
[[ $(e2e_setting StatusBar) == -1 ]] || e2e_fail "StatusBar should be saved as -1"
expected_path="C:$(pwd | tr '/' '\\')"
path=$(e2e_setting Path)
# The file doubles each backslash.
[[ ${path//\\\\/\\} == "$expected_path" ]] || e2e_fail "Path is '$path', not '$expected_path'"

# Second start, from elsewhere: the saved folder is listed, and the band bar
# stays hidden and is saved hidden again.
cd "$E2E_TMP"
e2e_start_app
wid=$(e2e_wait_window '^\(表示なし\)$')
e2e_screenshot "$wid" second-start.png >/dev/null
e2e_close "$wid"
e2e_wait_exit
[[ $(e2e_setting ToolBar) == 0 ]] || e2e_fail "the band bar came back"
path=$(e2e_setting Path)
[[ ${path//\\\\/\\} == "$expected_path" ]] || e2e_fail "the saved folder was not honoured: $path"
e2e_pass
