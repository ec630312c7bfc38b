#!/usr/bin/env bash
# A second local user, made by this test and removed after it, watches the
# first user's folders with inotify and reads every file the instant it
# appears or changes, while the real kva loads a case (the recent files), keys
# (the recovery file), stores the applicant and writes its log at a session
# end. The second user reads nothing of any of it. Needs root (CI runs as
# root), to make the user; skipped otherwise.
#   second_user.sh KVA ARTIFACTS
set -euo pipefail

if [ "${1:-}" != "--inner" ]; then
    kva=$1 artifacts=$2
    if [ "$(id -u)" != 0 ]; then
        echo "needs root to make a second user: skipped"
        exit 77
    fi
    e2e_tools="python3 useradd userdel runuser" . "$(dirname "$0")/scratch_env.sh"
    mkdir -p "$artifacts" "$work/bin"
    # As a home usually is: others may pass through, the program's own files must keep them out.
    chmod 755 "$work" "$work"/*
    cp "$kva" "$work/bin/kva"
    spy="kvaspy$$"
    useradd --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$spy"
    trap 'userdel "$spy" 2>/dev/null || true; rm -rf "$work"' EXIT
    unset XDG_RUNTIME_DIR
    SPY=$spy xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inner "$work/bin/kva" "$artifacts" "$work"
    exit
fi
shift
kva=$1 artifacts=$2 work=$3
seen="$work/spy/seen"
mkdir -p "$work/spy" && chown "$SPY" "$work/spy"
pid=
watcher=
cleanup() {
    [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
    [ -n "$watcher" ] && kill "$watcher" 2>/dev/null || true
}
trap cleanup EXIT
fail() { echo "$1" >&2; exit 1; }

# The watcher: every folder under the watched ones, every file read at each
# event; whatever it could read is appended to $seen.
runuser -u "$SPY" -- python3 - "$seen" "$work/state" "$work/config" "$work/windows" "$work/bin" /dev/shm <<'PY' &
# What a reader does who opens each file the instant it appears, while the
# writer may still be filling it: the descriptor is kept, so whatever the file
# holds later (even once its mode is tightened or it is renamed) is read from it.
import ctypes, os, signal, struct, sys
libc = ctypes.CDLL(None, use_errno=True)
fd = libc.inotify_init()
out = open(sys.argv[1], "ab", buffering=0)
folders = {}
held = {}
def watch(d):
    if d in folders.values():
        return
    wd = libc.inotify_add_watch(fd, d.encode(), 0x100 | 0x2 | 0x8 | 0x80 | 0x20)  # create, modify, close-write, moved-to, open
    if wd >= 0:
        folders[wd] = d
    # What was made in it before the watch began.
    if d != "/dev/shm":
        try:
            for name in os.listdir(d):
                peek(os.path.join(d, name))
        except OSError:
            pass
def ours(path):
    # The program itself is readable by design; in /dev/shm only the window's block is the first user's.
    if os.path.basename(path) == "kva" and not os.path.isdir(path):
        return False
    return not path.startswith("/dev/shm/") or os.path.basename(path).startswith("Rollbay")
def peek(path):
    if not ours(path):
        return
    try:
        if os.path.isdir(path):
            watch(path)
            return
        if path not in held:
            held[path] = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
    except OSError:
        pass
def read_all():
    for path, f in held.items():
        try:
            data = os.pread(f, 1 << 22, 0)
        except OSError:
            continue
        if data:
            out.write(b"\n== " + path.encode() + b"\n" + data)
def stop(*_):
    # And what lies there at the end, opened now.
    for top in sys.argv[2:]:
        for root, dirs, files in os.walk(top):
            if root == "/dev/shm":
                dirs[:] = []
            for name in files:
                peek(os.path.join(root, name))
    read_all()
    sys.exit(0)
signal.signal(signal.SIGTERM, stop)
for top in sys.argv[2:]:
    for root, dirs, files in os.walk(top):
        watch(root)
        if root == "/dev/shm":
            dirs[:] = []
        for name in files:
            peek(os.path.join(root, name))
open(sys.argv[1] + ".ready", "w").close()
while True:
    buf = os.read(fd, 65536)
    at = 0
    while at < len(buf):
        wd, mask, cookie, length = struct.unpack_from("iIII", buf, at)
        name = buf[at + 16: at + 16 + length].rstrip(b"\0").decode(errors="replace")
        at += 16 + length
        if wd in folders and name:
            path = os.path.join(folders[wd], name)
            if folders[wd] != "/dev/shm" or not os.path.isdir(path):
                peek(path)
    read_all()
PY
watcher=$!
for _ in $(seq 100); do [ -e "$seen.ready" ] && break; sleep 0.05; done
[ -e "$seen.ready" ] || fail "the watcher did not start"

# A case file of the first user's (its name goes to the recent files).
case_file="$KVA_DRIVE_C/SECRETCASE.KVA"
cp "$(dirname "$0")/expected_exemption.KVA" "$case_file"
chmod 600 "$case_file"
"$kva" --open "$case_file" TEST p2 OPERATORSECRET p4 p5 p6 p7 >"$artifacts/second_user_kva.log" 2>&1 &
pid=$!
wid=$(xdotool search --sync --onlyvisible --name '作業人員' | head -1)
xdotool windowfocus --sync "$wid"
sleep 0.5
xdotool key --clearmodifiers Tab
xdotool type --delay 20 87654321
xdotool key --clearmodifiers Tab
xdotool type --delay 20 'KEYEDSECRET'
for _ in $(seq 100); do [ -s "$XDG_STATE_HOME/kva/recovery.kvr" ] && break; sleep 0.1; done
[ -s "$XDG_STATE_HOME/kva/recovery.kvr" ] || fail "no recovery file was written"
kill -TERM "$pid"
wait "$pid" || true
pid=
grep -aq 'ID=87654321' "$KVA_WINDOWS_DIR/VEXAAPP.ini" || fail "the applicant was not stored"
sleep 0.5
pkill_watcher() {  # the watcher is runuser's child: its own pid, from its parent's
    local child
    child=$(ps -o pid= --ppid "$watcher" | tr -d ' ')
    [ -n "$child" ] && kill -TERM "$child" 2>/dev/null || true
    wait "$watcher" 2>/dev/null || true
}
pkill_watcher
watcher=
read=()
for secret in KEYEDSECRET 87654321 SECRETCASE OPERATORSECRET; do
    grep -aq "$secret" "$seen" && read+=("$secret")
done
if [ "${#read[@]}" -gt 0 ]; then
    grep -a -- '^== ' "$seen" | sort -u >&2
    fail "the second user read: ${read[*]}"
fi
for f in "$XDG_STATE_HOME/kva" "$XDG_STATE_HOME/kva/recovery.kvr" "$KVA_WINDOWS_DIR/VEXAAPP.ini" \
         "$XDG_CONFIG_HOME/kva/kva.ini" "$(dirname "$kva")/Action.Log"; do
    [ -e "$f" ] || fail "$f was not written"
done
echo "a second user read nothing of the state, recovery, recent files, memory or log"
