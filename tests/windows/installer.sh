#!/usr/bin/env bash
# The Windows installer in a fresh Wine prefix: installed silently (/S) into Program
# Files, the case files registered to kva.exe; a .KVA opened by its association
# (as a double-click opens it) comes up in the installed kva.exe, which saves it with
# F4 byte for byte; the uninstaller then leaves no file, folder or registration behind.
#   installer.sh INSTALLER FIXTURE ARTIFACTS
set -euo pipefail
installer=$(realpath "$1") fixture=$(realpath "$2") artifacts=$3
. "$(dirname "$0")/wine_session.sh"
mkdir -p "$artifacts"
start_display
start_prefix

reg_query() { "$wine" reg query "$@" 2>/dev/null | tr -d '\r'; }
program_files=$WINEPREFIX/drive_c/Program\ Files
start_menu=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs
before=$(mktemp)
find "$WINEPREFIX/drive_c" -path '*/users/*/Temp' -prune -o -print | sort >"$before"

"$wine" "$(windows_name "$installer")" /S
[ -x "$program_files/KVA/bin/kva.exe" ] || fail "kva.exe is not in Program Files\\KVA\\bin"
for file in kvatool.exe kvatool-pdf.exe Qt6Core.dll Qt6Widgets.dll plugins/platforms/qwindows.dll \
  plugins/styles/qwindowsvistastyle.dll translations/qtbase_zh_TW.qm libstdc++-6.dll qt.conf; do
  [ -e "$program_files/KVA/bin/$file" ] || fail "the installation lacks bin\\$file"
done
echo "installed: $(du -sh "$program_files/KVA" | cut -f1) in Program Files\\KVA, $(find "$program_files/KVA" -type f | wc -l) files"
for kind in KVA KVW KVE KVU; do
  reg_query 'HKCR\.'"$kind" | grep -q "Brackwen.KVA.$kind" || fail ".$kind is not registered"
  reg_query 'HKCR\Brackwen.KVA.'"$kind"'\shell\open\command' | grep -q 'kva.exe" --open "%1"' ||
    fail "Brackwen.KVA.$kind does not open with kva.exe --open"
done
echo "registered: .KVA .KVW .KVE .KVU open with kva.exe --open \"%1\""

# The case opened as Explorer opens it: by its association.
cp "$fixture" "$work/opened.KVA"
"$wine" explorer /desktop=kva,1280x1024 >/dev/null 2>&1 &
"$wine" start "$(windows_name "$work/opened.KVA")" >/dev/null 2>&1
wait_window "作業人員" >/dev/null
import -window root "$artifacts/installed_kva.png"
xdotool key F4
answer_save_dialog "$(windows_name "$work/saved")"
wait_file "$work/saved.KVA"
cmp "$work/saved.KVA" "$fixture" || fail "the case opened by its association did not save back byte for byte"
echo "opened by its association in the installed kva.exe and saved with F4: the fixture's bytes"
xdotool key F12
# The program asks nothing for a saved case; wait for it to end.
for _ in $(seq 300); do pgrep -f 'KVA.bin.kva.exe' >/dev/null || break; sleep 0.1; done
pgrep -f 'KVA.bin.kva.exe' >/dev/null && fail "kva.exe did not end with F12"

# The uninstaller copies itself away and runs from there: wait for the folder to go.
"$wine" "C:\\Program Files\\KVA\\Uninstall.exe" /S
for _ in $(seq 600); do [ -e "$program_files/KVA" ] || break; sleep 0.1; done
[ -e "$program_files/KVA" ] && fail "Program Files\\KVA is still there: $(find "$program_files/KVA" | head)"
for kind in KVA KVW KVE KVU; do
  reg_query 'HKCR\.'"$kind" | grep -q Brackwen && fail ".$kind is still registered"
  reg_query 'HKCR\Brackwen.KVA.'"$kind" | grep -q . && fail "Brackwen.KVA.$kind is still there"
done
reg_query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KVA' | grep -q . &&
  fail "the uninstall entry is still there"
after=$(mktemp)
find "$WINEPREFIX/drive_c" -path '*/users/*/Temp' -prune -o -print | sort >"$after"
left=$(comm -13 "$before" "$after" | grep -v -e '/users/' -e '/windows/' || true)
[ -z "$left" ] || fail "the uninstaller left: $left"
echo "uninstalled: no file, folder, registration or uninstall entry left"
