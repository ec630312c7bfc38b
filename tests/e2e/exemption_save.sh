#!/usr/bin/env bash
# Keys an Exemption case into the real kva under Xvfb and saves it with F4
# through the real file dialog; compares the file with the expected bytes and
# keeps a screenshot of the filled tab.
#   exemption_save.sh KVA EXPECTED ARTIFACTS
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
target="$KVA_DRIVE_C/e2e_case"

# A returning applicant: keying the full ID fills in the rest.
remember_applicant

"$kva" > "$artifacts/kva.log" 2>&1 &
pid=$!
cleanup() { kill "$pid" 2>/dev/null || true; }
trap cleanup EXIT

focus_main_window

# The focus starts on RadioGroup1 ("統一編號" chosen).
tab; typed 12345678                     # Edit4: the applicant is remembered
tab; tab; tab; tab                     # Edit1, Edit2, Edit3, Kv1Connect, filled in
tab                                    # Kv1RadioGroup ("進口")
tab; typed ab12cd34ef56gh78             # MaskEdit1
tab                                    # RadioButton1
tab; xdotool key space                 # RadioButton2 chosen
tab; tab; tab; tab                     # RadioButton3 .. RadioButton6 (Edit5 is off)
tab; typed 'SAMPLE LIST'                # Edit6
tab; xdotool key space                 # CheckBox1
tab; xdotool key space                 # CheckBox2
tab                                    # CheckBox3
tab; xdotool key space                 # CheckBox4
tab; typed boi                          # Edit7
sleep 0.5
import -window root "$artifacts/exemption_tab.png"

xdotool key F4
dialog=$(xdotool search --sync --onlyvisible --name '另存新檔' | head -1)
xdotool windowfocus --sync "$dialog"
sleep 0.5
xdotool key ctrl+a
typed "$target"
xdotool key Return

for _ in $(seq 100); do
    [ -s "$target.KVA" ] && break
    sleep 0.1
done
sleep 0.3
# Saved: F12 closes without a question.
xdotool windowfocus --sync "$wid"
xdotool key F12
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    import -window root "$artifacts/still_open.png"
    echo "kva did not end after F12" >&2
    exit 1
fi
trap - EXIT

if ! cmp "$expected" "$target.KVA"; then
    echo "--- expected" >&2; iconv -f cp950 -t utf-8 "$expected" >&2 || true
    echo "--- written" >&2; iconv -f cp950 -t utf-8 "$target.KVA" >&2 || true
    exit 1
fi
cp "$target.KVA" "$artifacts/"
echo "saved file matches; screenshot in $artifacts/exemption_tab.png"
