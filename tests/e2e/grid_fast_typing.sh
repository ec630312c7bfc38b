#!/usr/bin/env bash
# Types product lines into the real grid under Xvfb with no delay between keys
# (xdotool --delay 0): a whole row through Tab, then two cells clicked, clicked
# again and typed into at once. The saved file must hold every key.
#   grid_fast_typing.sh KVA ARTIFACTS
set -euo pipefail

if [ "${1:-}" != "--inner" ]; then
    kva=$1 artifacts=$2
    . "$(dirname "$0")/scratch_env.sh"
    mkdir -p "$artifacts"
    xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inner "$kva" "$artifacts"
    exit
fi
shift
. "$(dirname "$0")/window_steps.sh"
kva=$1 artifacts=$2
target="$KVA_DRIVE_C/fast_case"

remember_applicant

"$kva" >"$artifacts/fast_kva.log" 2>&1 &
pid=$!
trap 'kill -9 "$pid" 2>/dev/null || true' EXIT

focus_main_window
tab; xdotool type --delay 20 12345678   # the applicant is remembered
tab; tab; tab; tab; tab
tab; xdotool type --delay 20 ab12cd34ef56gh78
tab; tab; xdotool key space             # RadioButton2

# Alt+P: the product window, the cursor on the first cell.
xdotool key alt+p
dialog=$(xdotool search --sync --onlyvisible --name '免驗案件產品資料' | head -1)
xdotool windowfocus --sync "$dialog"
sleep 0.5
xdotool type --delay 0 $'1\t8471300000\tNOTEBOOK\tX1\tT480\t2\tPCS'
sleep 0.3
# The cells' centres in the window: the grid at 24, 63, its header 24 high,
# columns 70, 101, 149 wide. Clicked once, then again and typed into at once.
click_and_type() {
    xdotool mousemove --window "$dialog" "$1" 100 click 1
    sleep 0.7
    xdotool click 1 type --delay 0 "$2"
    xdotool key --delay 0 Tab
}
click_and_type 270 SPEC                 # 品名
click_and_type 145 8471                 # CCC.CODE
sleep 0.3
import -window root "$artifacts/fast_grid.png"
# Escape leaves the open cell editor, then closes the window through the
# cell check and the sweep.
xdotool key Escape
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
waitfor '[ -s "$target.KVA" ]' 100 || { import -window root "$artifacts/fast_not_saved.png"; echo "not saved" >&2; exit 1; }
sleep 0.3
cp "$target.KVA" "$artifacts/fast_case.KVA"
line=$(tail -1 "$target.KVA" | tr -d '\r')
expected='1#&8471#&SPEC#&X1#&T480#&2#&PCS#&'
if [ "$line" != "$expected" ]; then
    echo "product line:  $line" >&2
    echo "expected:      $expected" >&2
    exit 1
fi
echo "every key arrived: $line"
