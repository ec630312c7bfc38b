#!/usr/bin/env bash
# Keys an Exemption case into the real kva under Xvfb, waits for the recovery
# file, kills the program with SIGKILL, starts it again, agrees to put the work
# back and saves it with F4: the file must equal what saving the keyed case
# gives (the expected bytes of the plain save test).
#   recovery_after_kill.sh KVA EXPECTED ARTIFACTS
set -euo pipefail

if [ "${1:-}" != "--inner" ]; then
    kva=$1 expected=$2 artifacts=$3
    . "$(dirname "$0")/scratch_env.sh"
    mkdir -p "$artifacts"
    xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inner "$kva" "$expected" "$artifacts"
    exit
fi
shift
. "$(dirname "$0")/window_steps.sh"
kva=$1 expected=$2 artifacts=$3
target="$KVA_DRIVE_C/recovered_case"
recovery="$XDG_STATE_HOME/kva/recovery.kvr"

# The returning applicant of the plain save test: the full ID fills in the rest.
remember_applicant

pid=
cleanup() { [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true; }
trap cleanup EXIT
start() {
    "$kva" >>"$artifacts/recovery_kva.log" 2>&1 &
    pid=$!
}

start
focus_main_window
tab; typed 12345678
tab; tab; tab; tab
tab
tab; typed ab12cd34ef56gh78
tab
tab; xdotool key space
tab; tab; tab; tab
tab; typed 'SAMPLE LIST'
tab; xdotool key space
tab; xdotool key space
tab
tab; xdotool key space
tab; typed boi

# The keyed work reaches the recovery file within a few seconds (Edit7 is not
# part of a case file); then the program dies without any closing step.
holds_case() { [ -s "$recovery" ] && python3 -c 'import sys; sys.exit(open(sys.argv[2], "rb").read() not in open(sys.argv[1], "rb").read())' "$recovery" "$expected"; }
waitfor holds_case 100 || { import -window root "$artifacts/recovery_not_written.png"; echo "the recovery file does not hold the keyed case" >&2; exit 1; }
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=
[ -s "$recovery" ] || { echo "recovery file gone after the kill" >&2; exit 1; }

start
question=$(xdotool search --sync --onlyvisible --name '確認' | head -1)
import -window root "$artifacts/recovery_question.png"
xdotool windowfocus --sync "$question"
xdotool key Return                      # 是(&Y), the default
wid=$(xdotool search --sync --onlyvisible --name '作業人員' | head -1)
sleep 0.5
import -window root "$artifacts/recovered_tab.png"
xdotool windowfocus --sync "$wid"
xdotool key F4
dialog=$(xdotool search --sync --onlyvisible --name '另存新檔' | head -1)
xdotool windowfocus --sync "$dialog"
sleep 0.5
xdotool key ctrl+a
typed "$target"
xdotool key Return
waitfor '[ -s "$target.KVA" ]' 100 || { import -window root "$artifacts/recovery_not_saved.png"; echo "not saved" >&2; exit 1; }
sleep 0.3
# Saved: the recovery file is gone, and F12 ends without a question.
waitfor '[ ! -e "$recovery" ]' 50 || { echo "recovery file left after the save" >&2; exit 1; }
xdotool windowfocus --sync "$wid"
xdotool key F12
waitfor '! kill -0 "$pid" 2>/dev/null' 100 || { echo "kva did not end after F12" >&2; exit 1; }
pid=

if ! cmp "$expected" "$target.KVA"; then
    echo "--- expected" >&2; iconv -f cp950 -t utf-8 "$expected" >&2 || true
    echo "--- restored and saved" >&2; iconv -f cp950 -t utf-8 "$target.KVA" >&2 || true
    exit 1
fi
cp "$target.KVA" "$artifacts/recovered_case.KVA"
echo "restored after kill -9 and saved: identical to the keyed case's save ($(wc -c <"$target.KVA") bytes)"
