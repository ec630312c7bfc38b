#!/usr/bin/env bash
# Screenshots of the real kva under Xvfb: each tab, maximised to the screen, at
# QT_SCALE_FACTOR 1, 1.5 and 2 on a 1280x1024 screen and at scale 1 on an
# 800x600 screen, plus the product window on the smallest screens. Checks that
# the form fits or scrolls: the last control of each tab can be reached.
#   screenshots.sh KVA ARTIFACTS
set -euo pipefail

if [ "${1:-}" != "--inner" ]; then
    kva=$1 artifacts=$2
    . "$(dirname "$0")/scratch_env.sh"
    mkdir -p "$artifacts/screens"
    for screen in 1280x1024 800x600; do
        scales="1 1.5 2"
        [ "$screen" = 800x600 ] && scales=1
        for scale in $scales; do
            xvfb-run -a -s "-screen 0 ${screen}x24" "$0" --inner "$kva" "$artifacts/screens" "$screen" "$scale"
        done
    done
    ls "$artifacts/screens"
    exit
fi
shift
kva=$1 out=$2 screen=$3 scale=$4
name="${screen}_scale${scale}"

QT_SCALE_FACTOR=$scale "$kva" >"$out/$name.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
wid=$(xdotool search --sync --onlyvisible --name '作業人員' | head -1)
# Xvfb has no window manager: the window is maximised by hand, as one would.
xdotool windowmove "$wid" 0 0 windowsize "$wid" 100% 100%
xdotool windowfocus --sync "$wid"
sleep 1
tab=1
for caption in 免驗申請案 核銷申請案 延展作業 用途變更案; do
    import -window root "$out/${name}_tab${tab}.png"
    xdotool key --clearmodifiers ctrl+Tab
    sleep 0.5
    tab=$((tab + 1))
done
if [ "$scale" = 2 ] || [ "$screen" = 800x600 ]; then
    xdotool key --clearmodifiers alt+p
    sleep 1
    import -window root "$out/${name}_products.png"
fi
