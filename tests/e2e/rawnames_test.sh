# SPDX-License-Identifier: GPL-3.0-or-later
# Names that are not UTF-8 in the real window: a tree unpacked from an archive
# made on Japanese Windows keeps its Shift_JIS bytes (写真 holding 桜.jpg and
# 梅.jpg, and 表 whose second byte is "\" holding ソ.jpg), beside a folder
# whose name holds a backslash. The user clicks the folder, steps to the next
# picture, enters it, closes and starts again in the same folder; then the
# program opens a Shift_JIS picture given as its argument, as a file://
# address of it, and a localhost address of the folder with the backslash.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

sjis_photo=$'\x8e\xca\x90\x5e'   # 写真
sjis_cherry=$'\x8d\xf7'          # 桜
sjis_plum=$'\x94\x7e'            # 梅
sjis_table=$'\x95\x5c'           # 表
sjis_so=$'\x83\x5c'              # ソ

tree="$E2E_TMP/tree"
mkdir -p "$tree/$sjis_photo/$sjis_table" "$tree/a\\b"
picture() {
  convert -size 160x120 "xc:$1" -quality 90 "$E2E_TMP/plain.jpg"
  mv -- "$E2E_TMP/plain.jpg" "$2"
}
picture '#3060d0' "$tree/$sjis_photo/$sjis_cherry.jpg"
picture '#d06030' "$tree/$sjis_photo/$sjis_plum.jpg"
picture '#30b050' "$tree/$sjis_photo/$sjis_table/$sjis_so.jpg"
picture '#b0b030' "$tree/a\\b/x.jpg"

key="C:${tree//\//\\}"
mkdir -p "$XDG_CONFIG_HOME/orvex"
printf '[General]\nPath=%s\n' "${key//\\/\\\\}" >"$(e2e_config_file)"

e2e_start_app
wid=$(e2e_wait_window '^\(表示なし\)$')
xdotool windowsize --sync "$wid" 640 480
e2e_sync "$wid"
e2e_screenshot "$wid" 1-listed.png >/dev/null

# The pane lists "..", "a\b" and 写真, one under the other; 写真's icon is the third.
e2e_click "$wid" 49 208
e2e_wait_title "$wid" '^桜\.jpg$' >/dev/null
e2e_screenshot "$wid" 2-clicked.png >/dev/null
# Space hands the focus to the picture side, where Right steps.
e2e_key "$wid" space Right
e2e_wait_title "$wid" '^梅\.jpg$' >/dev/null
# A double click enters it: its ".." is selected, then Down selects 表.
xdotool mousemove --window "$wid" --sync 49 208 click --repeat 2 --delay 80 1
e2e_sync "$wid"
e2e_wait_title "$wid" '^\(表示なし\)$' >/dev/null
e2e_key "$wid" Down
e2e_wait_title "$wid" '^ソ\.jpg$' >/dev/null
e2e_screenshot "$wid" 3-entered.png >/dev/null
e2e_close "$wid"
e2e_wait_exit
[[ $E2E_STATUS == 0 ]] || e2e_fail "the program exited with $E2E_STATUS"

# The folder listed at close is written with its bytes spelled out.
path=$(e2e_setting Path)
e2e_log "saved Path: $path"
[[ $path == %* && $path == *'\\%8E%CA%90^' ]] || e2e_fail "Path is '$path'"

# The next start lists 写真 again.
e2e_start_app
wid=$(e2e_wait_window '^\(表示なし\)$')
e2e_key "$wid" Down
e2e_wait_title "$wid" '^ソ\.jpg$' >/dev/null
e2e_screenshot "$wid" 4-restarted.png >/dev/null
e2e_close "$wid"
e2e_wait_exit

# The argument as the shell gives it: the Shift_JIS bytes of a picture.
e2e_start_app "$tree/$sjis_photo/$sjis_plum.jpg"
wid=$(e2e_wait_window '^梅\.jpg$')
e2e_close "$wid"
e2e_wait_exit
[[ ! -s $E2E_OUT/program-$E2E_RUNS.stderr ]] || e2e_fail "a word on standard error for a picture that opened"

# A file manager's address of it: percent-encoded bytes, no host.
encoded=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1].encode("utf-8", "surrogateescape")))' "$tree")
e2e_start_app "file://$encoded/%8E%CA%90%5E/%8D%F7.jpg"
wid=$(e2e_wait_window '^桜\.jpg$')
e2e_close "$wid"
e2e_wait_exit

# With the host localhost, into the folder whose name holds a backslash.
e2e_start_app "file://localhost$encoded/a%5Cb/x.jpg"
wid=$(e2e_wait_window '^x\.jpg$')
e2e_screenshot "$wid" 5-backslash.png >/dev/null
e2e_close "$wid"
e2e_wait_exit

# Another machine's address names nothing here: a word, and the folder of last time.
e2e_start_app "file://elsewhere/x.jpg"
wid=$(e2e_wait_window '^(\(表示なし\)|x\.jpg)$')
grep -q 'other machines' "$E2E_OUT/program-$E2E_RUNS.stderr" || e2e_fail "no word about the other machine"
e2e_close "$wid"
e2e_wait_exit
e2e_pass
