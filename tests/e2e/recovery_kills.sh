#!/usr/bin/env bash
# The real kva under Xvfb, ended the hard ways again and again: killed (SIGKILL)
# at random moments while a case is keyed, and ended (SIGTERM, as a log-out
# does) while the recovery question is open. After every end the recovery file
# is whole and holds a state that was on the screen, and a question left open
# leaves it byte for byte as it was.
#   recovery_kills.sh KVA ARTIFACTS [KILLS] [TERMS]
set -euo pipefail

if [ "${1:-}" != "--inner" ]; then
    kva=$1 artifacts=$2
    e2e_tools="python3" . "$(dirname "$0")/scratch_env.sh"
    mkdir -p "$artifacts"
    xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inner "$@"
    exit
fi
shift
kva=$1 artifacts=$2 kills=${3:-20} terms=${4:-50}
recovery="$XDG_STATE_HOME/kva/recovery.kvr"
copy="$XDG_STATE_HOME/recovery.copy"
pid=
cleanup() { [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true; }
trap cleanup EXIT
waitfor() { for _ in $(seq "$2"); do eval "$1" && return 0; sleep 0.05; done; return 1; }
fail() { import -window root "$artifacts/recovery_kills_failed.png" 2>/dev/null || true; echo "$1" >&2; exit 1; }
# The name box (Edit1) as the recovery file holds it: prints it, or fails when
# the file is not whole.
shown_name() {
    python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
assert data.startswith(b"KVA recovery 2\r\n"), "magic"
def take(rest, n):
    assert rest[n:n + 2] == b"\r\n", "a block cut short"
    return rest[:n], rest[n + 2:]
line, rest = data[16:].split(b"\r\n", 1)
assert line.startswith(b"shown "), "shown"
name = None
while rest:
    line, rest = rest.split(b"\r\n", 1)
    w = line.split(b" ")
    if w[0] == b"tab":
        _, rest = take(rest, int(w[2]))
    elif w[0] == b"control":
        body, rest = take(rest, int(w[4]))
        if w[1] == b"Edit1":
            name = body
    elif w[0] == b"grid":
        for _ in range(int(w[2]) * int(w[3])):
            n, rest = rest.split(b"\r\n", 1)
            _, rest = take(rest, int(n))
    else:
        assert w[0] == b"window", line
assert name is not None, "no Edit1"
sys.stdout.write(name.decode("ascii"))
PY
}

start() {
    "$kva" >>"$artifacts/recovery_kills_kva.log" 2>&1 &
    pid=$!
}
# Answers the question of the file left by the last run (是, the default), when there is a file.
answer() {
    if [ -e "$recovery" ]; then
        local q
        q=$(xdotool search --sync --onlyvisible --name '確認' | head -1)
        xdotool windowfocus --sync "$q"
        xdotool key Return
    fi
}

# SIGKILL at a random moment of keying: the file is whole and holds a name that was shown.
RANDOM=2027
previous=""
for round in $(seq "$kills"); do
    had=$([ -e "$recovery" ] && echo yes || echo no)
    start
    answer
    wid=$(xdotool search --sync --onlyvisible --name '作業人員' | head -1)
    xdotool windowfocus --sync "$wid"
    typed="R${round}X$(printf 'ABCDEFGHIJKLMNOPQRSTUVWXYZ' | cut -c1-$((RANDOM % 20 + 1)))"
    xdotool key --clearmodifiers Tab Tab
    xdotool type --delay 40 "$typed" &
    typing=$!
    sleep "$((RANDOM % 4)).$((RANDOM % 10))"
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
    wait "$typing" 2>/dev/null || true
    pid=
    if [ -e "$recovery" ]; then
        name=$(shown_name "$recovery") || fail "round $round: the recovery file is not whole"
        allowed=false
        [ "$had" = yes ] && [ "$name" = "$previous" ] && allowed=true
        case "$typed" in "$name"*) [ -n "$name" ] && allowed=true ;; esac
        $allowed || fail "round $round: the file holds '$name', never shown (typed '$typed', before '$previous')"
        previous=$name
    elif [ "$had" = yes ]; then
        fail "round $round: the file of the last run is gone"
    fi
done
echo "$kills kills while keying: the recovery file whole every time"

# SIGTERM while the question is open: the program ends within seconds and the
# file stays as it was, for the next start.
[ -e "$recovery" ] || printf 'KVA recovery 1\r\nshown TabSheet1\r\ntab TabSheet1 3\r\nabc\r\n' >"$recovery"
cp "$recovery" "$copy"
for round in $(seq "$terms"); do
    start
    xdotool search --sync --onlyvisible --name '確認' >/dev/null
    kill -TERM "$pid"
    waitfor '! kill -0 "$pid" 2>/dev/null' 100 || fail "term $round: kva did not end"
    wait "$pid" 2>/dev/null || true
    pid=
    cmp -s "$recovery" "$copy" || fail "term $round: the recovery file changed"
done
echo "$terms SIGTERMs during the recovery question: the file kept every time"
