#!/usr/bin/env bash
# The product grid and the real X clipboard under Xvfb: a 5 x 7 block put on
# the clipboard with xclip, once as text/plain (tab-separated, as a spreadsheet
# offers it) and once as text/csv only, each with one cell its rule refuses, is
# pasted with Ctrl+V; the message names the refused cell (read back with the
# message box's own Ctrl+C). Three rows copied with Ctrl+C read back equal the
# expected text; a row taken by Delete comes back with Ctrl+Z; a block pasted
# with the middle button into an open cell editor fills cells; the case saved
# with F4 equals the expected file. Both product windows are photographed at
# the size of a 1600x1000 screen.
#   grid_clipboard.sh KVA EXPECTED ARTIFACTS
set -euo pipefail

if [ "${1:-}" != "--inner" ]; then
    kva=$1 expected=$2 artifacts=$3
    e2e_tools=xclip
    . "$(dirname "$0")/scratch_env.sh"
    mkdir -p "$artifacts"
    xvfb-run -a -s "-screen 0 1600x1000x24" "$0" --inner "$kva" "$expected" "$artifacts"
    exit
fi
shift
. "$(dirname "$0")/window_steps.sh"
kva=$1 expected=$2 artifacts=$3
target="$KVA_DRIVE_C/clipboard_case"

remember_applicant

"$kva" >"$artifacts/clipboard_kva.log" 2>&1 &
pid=$!
clip_pid=
trap 'kill -9 "$pid" 2>/dev/null || true' EXIT
fail() {
    import -window root "$artifacts/clipboard_failed.png" || true
    echo "$1" >&2
    exit 1
}

# The block: row 3's quantity "x" is no number.
tsv=$'1\t8471300000\t筆記型電腦\t15吋\tNB-1\t2\t台\n'
tsv+=$'2\t8471600000\t滑鼠\t無線\tM-2\t10\tPCS\n'
tsv+=$'3\t8471700000\t硬碟\t2TB\tHD-3\tx\tPCS\n'
tsv+=$'4\t8528520000\t螢幕\t27吋\tLCD-4\t1\t台\n'
tsv+=$'5\t8443320000\t印表機\t雷射\tLP-5\t1.5\tSET\n'
csv=$'1,8471300000,筆記型電腦,15吋,NB-1,2,台\r\n2,8471600000,滑鼠,無線,M-2,10,PCS\r\n'
csv+=$'3,8471700000,硬碟,2TB,HD-3,x,PCS\r\n4,8528520000,螢幕,27吋,LCD-4,1,台\r\n'
csv+=$'5,8443320000,"印表機",雷射,LP-5,1.5,SET\r\n'

# Puts text on the clipboard under one type; xclip serves it from its own
# process (stopped by its PID when the next one takes over).
offer() {
    [ -n "$clip_pid" ] && kill "$clip_pid" 2>/dev/null || true
    printf '%s' "$2" | xclip -selection clipboard -t "$1" -i -quiet >/dev/null 2>&1 &
    clip_pid=$!
    waitfor "xclip -selection clipboard -o -t '$1' >/dev/null 2>&1" 50 || fail "xclip did not take the clipboard"
}
clipboard() { xclip -selection clipboard -o -t UTF8_STRING 2>/dev/null || true; }
trap 'kill -9 "$pid" 2>/dev/null || true; [ -n "$clip_pid" ] && kill "$clip_pid" 2>/dev/null || true' EXIT

focus_main_window
tab; xdotool type --delay 20 12345678   # the applicant is remembered
tab; tab; tab; tab; tab
tab; xdotool type --delay 20 ab12cd34ef56gh78
tab; tab; xdotool key space             # RadioButton2

xdotool key alt+p
dialog=$(xdotool search --sync --onlyvisible --name '免驗案件產品資料' | head -1)
xdotool windowfocus --sync "$dialog"
sleep 0.5

# Pastes the clipboard at the first cell and checks the message for the
# refused cell, which the message box copies with Ctrl+C.
paste_and_check() {
    xdotool key ctrl+v
    others() { xdotool search --onlyvisible --pid "$pid" --name '.' 2>/dev/null | grep -vx -e "$wid" -e "$dialog"; }
    waitfor 'others >/dev/null' 50 || fail "no message after the paste ($1)"
    box=$(others | head -1)
    xdotool windowfocus --sync "$box"
    sleep 0.3
    xdotool key ctrl+c
    waitfor "clipboard | grep -q '第 3 列 第 6 欄（數量）：數量只能輸入數值資料!'" 30 ||
        { clipboard >&2; fail "the message does not name row 3, column 6 ($1)"; }
    xdotool key Return
    sleep 0.3
    xdotool windowfocus --sync "$dialog"
}

offer text/csv "$csv"
paste_and_check text/csv
xdotool key ctrl+z                      # the CSV block undone
sleep 0.3
offer text/plain "$tsv"
paste_and_check text/plain

# Three rows, all columns: from the first cell, Shift+Down twice and Shift+End.
xdotool key ctrl+Home shift+Down shift+Down shift+End ctrl+c
expected_tsv=$'1\t8471300000\t筆記型電腦\t15吋\tNB-1\t2\t台\n'
expected_tsv+=$'2\t8471600000\t滑鼠\t無線\tM-2\t10\tPCS\n'
expected_tsv+=$'3\t8471700000\t硬碟\t2TB\tHD-3\t\tPCS'
waitfor '[ "$(clipboard)" = "$expected_tsv" ]' 30 ||
    { clipboard | od -c | head -20 >&2; fail "copied rows differ from the expected text"; }

# Delete takes row 2; Ctrl+Z brings it back (the whole grid copied shows it).
xdotool key ctrl+Home Down Delete
sleep 0.3
xdotool key ctrl+a ctrl+c
waitfor '[ "$(clipboard | wc -l)" = 4 ]' 30 || fail "Delete did not take the row"
xdotool key ctrl+z
sleep 0.3
xdotool key ctrl+a ctrl+c
waitfor 'clipboard | grep -q "^2	8471600000	滑鼠"' 30 || fail "Ctrl+Z did not bring the row back"
xdotool key ctrl+Home

# The window at the screen's size, as maximised (Xvfb has no window manager).
xdotool windowmove "$dialog" 0 0 windowsize "$dialog" 1600 1000
sleep 0.8
import -window root "$artifacts/form_detail_1600x1000.png"
xdotool windowsize "$dialog" 723 390
sleep 0.3
xdotool key Escape
sleep 0.5

xdotool windowfocus --sync "$wid"
xdotool key F4
save=$(xdotool search --sync --onlyvisible --name '另存新檔' | head -1)
xdotool windowfocus --sync "$save"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 20 "$target"
xdotool key Return
waitfor '[ -s "$target.KVA" ]' 100 || fail "not saved"
sleep 0.3
cp "$target.KVA" "$artifacts/clipboard_case.KVA"

# The write-off window, a block pasted into it, at the screen's size.
xdotool windowfocus --sync "$wid"
xdotool key --clearmodifiers ctrl+Tab
sleep 0.5
xdotool key alt+p
waitfor "xdotool search --onlyvisible --name '免驗案件產品資料' >/dev/null" 50 || fail "no write-off window"
detail=$(xdotool search --onlyvisible --name '免驗案件產品資料' | head -1)
xdotool windowfocus --sync "$detail"
offer text/plain $'1\t0001\t筆記型電腦\tAB/12/345/6789/12345\tDOC-1\t2\t1\n2\t0002\t滑鼠\t\t\t10\t2\n'
xdotool key ctrl+v
sleep 0.5
# The X selection pasted with the middle button into an open cell editor
# (row 2, column 4 其他核銷文件號碼: the grid at 24, 47, its header and rows
# 24 high) fills the cells as a block, not the one cell with its tabs.
printf 'D7\t8\nD9\t10\n' | xclip -selection primary -i -quiet >/dev/null 2>&1 &
primary_pid=$!
waitfor "xclip -selection primary -o >/dev/null 2>&1" 50 || fail "xclip did not take the selection"
xdotool mousemove --window "$detail" 639 108 click 1
sleep 0.7
xdotool click 1
sleep 0.5
xdotool click 2
sleep 0.5
kill "$primary_pid" 2>/dev/null || true
xdotool key ctrl+a ctrl+c
waitfor '[ "$(clipboard | tail -2)" = "$(printf "2\t0002\t滑鼠\t\tD7\t8\t2\n\t\t\t\tD9\t10\t")" ]' 30 ||
    { clipboard >&2; fail "the middle-button paste did not fill the cells as a block"; }
xdotool windowmove "$detail" 0 0 windowsize "$detail" 1600 1000
sleep 0.8
import -window root "$artifacts/new_detail_1600x1000.png"

if ! cmp "$expected" "$target.KVA"; then
    echo "--- expected" >&2; iconv -f cp950 -t utf-8 "$expected" >&2 || true
    echo "--- written" >&2; iconv -f cp950 -t utf-8 "$target.KVA" >&2 || true
    exit 1
fi
echo "pasted, copied, undone and saved as expected; screenshots in $artifacts"
