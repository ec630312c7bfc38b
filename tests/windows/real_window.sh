#!/usr/bin/env bash
# kva.exe in a real window: under Wine's desktop (explorer /desktop) on Xvfb, started
# with a case file. F4 saves it through the system's save dialog with a name typed
# without extension: the bytes are the fixture's and the name gets ".KVA" only. F3
# opens the preview, Ctrl+S saves it as PDF through the same dialog: the words and
# their boxes are those of the Linux kvatool pdf. A screenshot of each step is kept.
#   real_window.sh INSTALLED_BIN LINUX_KVATOOL FIXTURE ARTIFACTS
set -euo pipefail
bin=$(realpath "$1") linux_kvatool=$(realpath "$2") fixture=$(realpath "$3") artifacts=$4
. "$(dirname "$0")/wine_session.sh"
mkdir -p "$artifacts"
start_display
start_prefix

cp "$fixture" "$work/case.KVA"
"$wine" explorer /desktop=kva,1280x1024 "$(windows_name "$bin/kva.exe")" --open "$(windows_name "$work/case.KVA")" \
  >"$artifacts/kva.log" 2>&1 &
wait_window "作業人員" >/dev/null
import -window root "$artifacts/windows_main.png"

xdotool key F4
answer_save_dialog "$(windows_name "$work/saved2")"
wait_file "$work/saved2.KVA"
ls "$work" | grep -q '\[' && fail "the saved name took the filter's pattern: $(ls "$work")"
cmp "$work/saved2.KVA" "$fixture" || fail "the saved case differs from the fixture"
echo "F4 through the system's dialog: saved2.KVA, $(stat -c %s "$work/saved2.KVA") bytes, the fixture's"

xdotool key F3
wait_window "預覽列印" >/dev/null
import -window root "$artifacts/windows_preview.png"
xdotool key ctrl+s
answer_save_dialog "$(windows_name "$work/printed")"
wait_file "$work/printed.PDF"
"$linux_kvatool" pdf "$work/case.KVA" -o "$work/linux.pdf"
pdftotext -bbox "$work/printed.PDF" - | grep -v '<meta\|<title' >"$work/windows.bbox"
pdftotext -bbox "$work/linux.pdf" - | grep -v '<meta\|<title' >"$work/linux.bbox"
if ! cmp -s "$work/windows.bbox" "$work/linux.bbox"; then
  diff "$work/linux.bbox" "$work/windows.bbox" | head -n 20
  fail "the preview's PDF differs from the Linux pages"
fi
cp "$work/printed.PDF" "$artifacts/windows_preview.pdf"
echo "F3, Ctrl+S: the preview's PDF has the Linux pages' $(grep -c '<word' "$work/linux.bbox") words in the same boxes"
