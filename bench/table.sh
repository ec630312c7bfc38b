#!/usr/bin/env bash
# The speed table of the program against its baselines, each built here and
# timed in the same run, in interleaved pairs with min / median / max:
#
#   products   closing the product window at 1k / 5k / 10k / 100k rows half
#              empty, and the Down key at 100,000 rows (bench_products)
#   commands   kvatool's commands against iconv, an empty program and a
#              minimal PDF writer (bench/cli/commands.sh)
#   startup    launch to first paint and launch to ready under Xvfb, and the
#              peak RSS at ready, against a bare window with one Chinese label
#
#   bench/table.sh [BUILD_DIR] [RUNS] [PARTS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build}")
runs=${2:-5}
shift $(( $# < 2 ? $# : 2 ))
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(products commands startup)

products() {
    local out
    out=$(mktemp)
    QT_QPA_PLATFORM=offscreen "$build/bench/products/bench_products" --benchmark_repetitions="$runs" \
        --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=false \
        --benchmark_format=json --benchmark_out_format=json --benchmark_out="$out" \
        ${KVA_BENCH_PRODUCTS_FILTER:+--benchmark_filter="$KVA_BENCH_PRODUCTS_FILTER"} >/dev/null 2>&1
    python3 - "$out" <<'PY'
import json, statistics, sys
from collections import defaultdict
runs = defaultdict(list)
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") == "iteration" and not b.get("error_occurred"):
        name = b["run_name"].split("/")
        runs[(name[0], name[1])].append(b["real_time"])  # ms
def mmm(v):
    return "%.4g / %.4g / %.4g" % (min(v), statistics.median(v), max(v))
for what in ("CloseHalfEmpty", "DownKey"):
    sizes = sorted({int(k[1]) for k in runs if k[0].startswith("BM_" + what)})
    for n in sizes:
        kva, plain = runs.get(("BM_%s_Kva" % what, str(n)), []), runs.get(("BM_%s_Plain" % what, str(n)), [])
        if not kva or not plain:
            continue
        pairs = [k / p for k, p in zip(kva, plain)]
        print("%-15s %7d rows: kva %s ms | plain view %s ms | ratio %s  (min / median / max of %d)"
              % (what, n, mmm(kva), mmm(plain), mmm(pairs), len(kva)))
PY
    rm -f "$out"
}

startup() {
    local kva="$build/app/kva" bare="$build/bench/gui/bench_bare_window"
    local work
    work=$(mktemp -d)
    mkdir -p "$work/windows" "$work/machine" "$work/state" "$work/run"
    chmod 700 "$work/run"
    # The launch-to-ready option: kva ends once the work its first paint queues is done.
    local ready=--quit-when-ready
    grep -q -a -- "$ready" "$kva" || { echo "startup: $kva has no $ready" >&2; rm -rf "$work"; return; }
    KVA_WINDOWS_DIR="$work/windows" KVA_MACHINE_DIR="$work/machine" XDG_STATE_HOME="$work/state" \
    XDG_RUNTIME_DIR="$work/run" KVA_DRIVE_C="$work" \
        xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
        runs=$1 kva=$2 bare=$3 ready=$4 work=$5
        unset QT_QPA_PLATFORM
        one() {  # seconds and peak RSS (KiB) of one run
            local s e
            s=$(date +%s%N)
            /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>&1
            e=$(date +%s%N)
            echo "$(( (e - s) / 1000 )) $(tail -n 1 "$work/rss")"
        }
        one "$kva" --quit-after-first-paint >/dev/null; one "$bare" --chinese-label --quit-after-first-paint >/dev/null
        for _ in $(seq "$runs"); do
            echo "paint $(one "$kva" --quit-after-first-paint)"
            echo "label $(one "$bare" --chinese-label --quit-after-first-paint)"
            echo "ready $(one "$kva" "$ready")"
            echo "label $(one "$bare" --chinese-label --quit-after-first-paint)"
            echo "bare $(one "$bare" --quit-after-first-paint)"
        done' bash "$runs" "$kva" "$bare" "$ready" "$work" >"$work/out"
    python3 - "$work/out" <<'PY'
import statistics, sys
rows = [l.split() for l in open(sys.argv[1])]
def col(kind, i):
    return [float(r[i]) for r in rows if r[0] == kind]
def mmm(v, f="%.1f"):
    return " / ".join(f % x for x in (min(v), statistics.median(v), max(v)))
label = col("label", 1)
labels_for_paint, labels_for_ready = label[0::2], label[1::2]
for what, kind, base in (("first paint", "paint", labels_for_paint), ("ready", "ready", labels_for_ready)):
    t = col(kind, 1)
    r = [a / b for a, b in zip(t, base)]
    print("%-15s kva %s ms | bare window + Chinese label %s ms | ratio %s  (min / median / max of %d)"
          % (what, mmm([x / 1000 for x in t]), mmm([x / 1000 for x in base]), mmm(r, "%.2f"), len(t)))
bare = col("bare", 1)
print("%-15s bare window without the label %s ms" % ("", mmm([x / 1000 for x in bare])))
kr, lr, br = max(col("ready", 2)) / 1024, max(col("label", 2)) / 1024, max(col("bare", 2)) / 1024
print("%-15s kva at ready %.1f MiB | bare + label %.1f MiB (%+.1f) | bare %.1f MiB (%+.1f)" % ("peak RSS", kr, lr, kr - lr, br, kr - br))
PY
    rm -rf "$work"
}

for part in "${parts[@]}"; do
    case $part in
        products) products ;;
        commands) "$here/cli/commands.sh" "$build" "$runs" 10000 ;;
        startup) startup ;;
        *) echo "unknown part $part" >&2; exit 2 ;;
    esac
done
