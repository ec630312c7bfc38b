#!/usr/bin/env bash
# The real kva under Xvfb ended by SIGTERM and by SIGHUP, as a log-out ends it:
# the closing steps run without a question (the applicant stored, the log's
# end line written, the WM_SETAP socket removed) and the keyed work is kept in
# the recovery file. Also: a socket left by a killed program is removed at
# start, and the sixth start parameter names the X11 window class.
#   session_end.sh KVA ARTIFACTS
set -euo pipefail

if [ "${1:-}" != "--inner" ]; then
    kva=$1 artifacts=$2
    e2e_tools="python3" . "$(dirname "$0")/scratch_env.sh"
    mkdir -p "$artifacts"
    mkdir -p "$work/bin"
    # The action log lies beside the program: a copy of it in the scratch folder.
    cp "$kva" "$work/bin/kva"
    xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inner "$work/bin/kva" "$artifacts"
    exit
fi
shift
. "$(dirname "$0")/window_steps.sh"
kva=$1 artifacts=$2
log="$(dirname "$kva")/Action.Log"
recovery="$XDG_STATE_HOME/kva/recovery.kvr"
work_copy="$(dirname "$kva")/recovery.copy"
sockets="$XDG_RUNTIME_DIR/kva"
fail() { echo "$1" >&2; exit 1; }

for signal in TERM HUP; do
    rm -f "$recovery" "$log"
    # A socket of a program that was killed: bound by a process that is gone.
    mkdir -p "$sockets" && chmod 700 "$sockets"
    python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$sockets/WM_SETAP.999999"
    [ -S "$sockets/WM_SETAP.999999" ] || fail "no stale socket made"

    "$kva" TEST p2 王小明 p4 p5 KVA0416RP 免驗 >"$artifacts/session_kva.log" 2>&1 &
    pid=$!
    wid=$(xdotool search --sync --onlyvisible --class KVA0416RP | head -1)
    [ -n "$wid" ] || fail "no window of class KVA0416RP"
    title=$(xdotool getwindowname "$wid")
    # Exactly the composed caption: P6, P7, the operator (P3) and the program's date, nothing appended.
    [[ "$title" =~ ^"KVA0416RP 免驗      作業人員：王小明 程式日期版本："[0-9]{3}/[0-9]{2}/[0-9]{2}$ ]] ||
        fail "caption: $title"
    xdotool windowfocus --sync "$wid"
    sleep 0.5
    waitfor '[ ! -e "$sockets/WM_SETAP.999999" ]' 50 || fail "the stale socket was not removed"
    [ -S "$sockets/WM_SETAP.$pid" ] || fail "no socket of the running program"

    xdotool key --clearmodifiers Tab
    xdotool type --delay 20 87654321
    xdotool key --clearmodifiers Tab
    xdotool type --delay 20 'KEYED NAME'
    sleep 0.3
    kill -"$signal" "$pid"
    status=0
    waitfor '! kill -0 "$pid" 2>/dev/null' 100 || { import -window root "$artifacts/session_not_ended.png"; kill -9 "$pid"; fail "SIG$signal did not end kva"; }
    wait "$pid" || status=$?
    [ "$status" = 0 ] || fail "kva ended with status $status after SIG$signal"

    [ ! -e "$sockets/WM_SETAP.$pid" ] || fail "SIG$signal left the socket behind"
    iconv -f cp950 -t utf-8 "$log" | grep -q '動作: 程式結束' || fail "no end line in the log after SIG$signal"
    grep -aq 'KEYED NAME' "$recovery" || fail "the keyed work is not in the recovery file after SIG$signal"
    grep -aq 'ID=87654321' "$KVA_WINDOWS_DIR/VEXAAPP.ini" || fail "the applicant was not stored after SIG$signal"
    echo "SIG$signal: closing steps run, socket removed, work kept"
done

# The session ends while the recovery question of the last run is open: the
# program goes within seconds, and the file is left for the next start byte
# for byte (it was neither answered nor emptied).
mkdir -p "$(dirname "$recovery")" && chmod 700 "$(dirname "$recovery")"
printf 'KVA recovery 1\r\nshown TabSheet1\r\ntab TabSheet1 3\r\nabc\r\n' >"$recovery"
chmod 600 "$recovery"
cp "$recovery" "$work_copy"
"$kva" >"$artifacts/session_question.log" 2>&1 &
pid=$!
xdotool search --sync --onlyvisible --name '確認' >/dev/null
kill -TERM "$pid"
waitfor '! kill -0 "$pid" 2>/dev/null' 50 || { kill -9 "$pid"; fail "SIGTERM during the question did not end kva"; }
wait "$pid" || true
cmp -s "$recovery" "$work_copy" || fail "SIGTERM during the question changed or removed the recovery file"
echo "SIGTERM during the recovery question: file kept"

# A closing step that fails at the session end (a memory file whose Total is no
# number) asks nothing: the program goes within seconds, saying why on stderr.
rm -f "$recovery"
printf '[BasicInfo]\r\nTotal=abc\r\n' >"$KVA_WINDOWS_DIR/VEXAAPP.ini"
"$kva" >"$artifacts/session_store.log" 2>&1 &
pid=$!
focus_main_window
xdotool key --clearmodifiers Tab
xdotool type --delay 20 'AB'
sleep 0.3
kill -TERM "$pid"
waitfor '! kill -0 "$pid" 2>/dev/null' 50 || { import -window root "$artifacts/session_store_hung.png"; kill -9 "$pid"; fail "a failing store kept kva from ending"; }
wait "$pid" || true
grep -q 'Total' "$artifacts/session_store.log" || fail "the failing store was not reported on stderr"
echo "failing store at the session end: reported, no question"

# A crafted recovery file (a size that wraps past the end) once aborted every
# start: the program starts, moves it aside and says so; it ends at SIGTERM
# with the message still open.
rm -f "$KVA_WINDOWS_DIR/VEXAAPP.ini"
printf 'KVA recovery 1\r\nshown TabSheet1\r\ntab TabSheet1 18446744073709551614\r\nxx' >"$recovery"
chmod 600 "$recovery"
"$kva" >"$artifacts/session_crafted.log" 2>&1 &
pid=$!
xdotool search --sync --onlyvisible --name '錯誤' >/dev/null
kill -0 "$pid" 2>/dev/null || fail "kva ended at a crafted recovery file"
[ ! -e "$recovery" ] || fail "the crafted recovery file is still in place"
ls "$recovery".bad-* >/dev/null 2>&1 || fail "the crafted recovery file was not kept aside"
kill -TERM "$pid"
waitfor '! kill -0 "$pid" 2>/dev/null' 50 || { kill -9 "$pid"; fail "kva did not end with the message open"; }
wait "$pid" || true
echo "crafted recovery file: set aside, the user told"

# A closing step that waits for ever (another program holds the applicant
# memory's lock): the program still ends within a few seconds of SIGTERM, the
# keyed work already in the recovery file.
rm -f "$recovery"
exec 9>"$KVA_WINDOWS_DIR/VEXAAPP.ini.lock"
flock 9  # this script is the other program
"$kva" >"$artifacts/session_locked.log" 2>&1 9>&- &
pid=$!
focus_main_window
xdotool key --clearmodifiers Tab
xdotool type --delay 20 11223344
xdotool key --clearmodifiers Tab
xdotool type --delay 20 'LOCKED OUT'
sleep 0.3
kill -TERM "$pid"
ended=yes
waitfor '! kill -0 "$pid" 2>/dev/null' 100 || ended=no
exec 9>&-
[ "$ended" = yes ] || { kill -9 "$pid"; fail "a closing step waiting for a lock kept kva from ending"; }
wait "$pid" || true
grep -aq 'LOCKED OUT' "$recovery" || fail "the keyed work is not in the recovery file"
echo "a closing step that waits: kva ends within seconds, the work kept"
