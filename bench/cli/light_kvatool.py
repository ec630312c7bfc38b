#!/usr/bin/env python3
"""Per-call cost of kvatool's non-drawing commands against their baselines, before and after.

    bench/cli/light_kvatool.py --after build/cli/kvatool [--before OTHER/kvatool] [--rounds 30]

Baselines, built by this script with the system's compiler:
  - "empty": a program that does nothing, linked to what show, check, xml and case need
    (the C++ runtime and ICU's common library, loaded at start like kvatool's);
  - "iconv": `iconv -f CP950 -t UTF-8 FILE`, reading the same case file.
Each command is run once per round, the programs interleaved (baseline, before, after) so a
busy machine slows all alike; figures are min / median / max per call and the median's ratio
to the baseline. The per-file script `find DIR -name '*.KV?' -exec kvatool check {} \\;` is
timed as a whole against the same find running iconv.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(ROOT, "tests", "data")


def build_empty(work):
    source = os.path.join(work, "empty.cpp")
    with open(source, "w") as f:
        f.write("int main() { return 0; }\n")
    exe = os.path.join(work, "empty_icu")
    subprocess.run(["c++", "-O2", source, "-o", exe, "-Wl,--no-as-needed", "-licuuc", "-licudata"], check=True)
    return exe


def run_once(argv):
    start = time.perf_counter()
    with open(os.devnull, "wb") as null:
        subprocess.run(argv, stdout=null, stderr=null, check=False)
    return time.perf_counter() - start


def stats(times):
    ms = sorted(t * 1000 for t in times)
    return ms[0], statistics.median(ms), ms[-1]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--after", required=True)
    ap.add_argument("--before")
    ap.add_argument("--rounds", type=int, default=30)
    ap.add_argument("--files", type=int, default=300, help="case files in the find -exec folder")
    args = ap.parse_args()

    tools = [("after", os.path.abspath(args.after))]
    if args.before:
        tools.insert(0, ("before", os.path.abspath(args.before)))
    work = tempfile.mkdtemp(prefix="kva-light-")
    try:
        empty = build_empty(work)
        case = os.path.join(DATA, "casefile", "exemption.KVA")
        doc = os.path.join(DATA, "xml", "exemption.xml")
        commands = [
            ("show", ["show", case], ["iconv", "-f", "CP950", "-t", "UTF-8", case]),
            ("show --json", ["show", "--json", case], ["iconv", "-f", "CP950", "-t", "UTF-8", case]),
            ("check", ["check", case], ["iconv", "-f", "CP950", "-t", "UTF-8", case]),
            ("xml", ["xml", case, "--serial", "20240305090702"], ["iconv", "-f", "CP950", "-t", "UTF-8", case]),
            ("case", ["case", doc], ["iconv", "-f", "CP950", "-t", "UTF-8", doc]),
        ]
        print(f"per call, {args.rounds} interleaved rounds, ms min / median / max; ratio = median / baseline median")
        print(f"| command | empty + ICU | iconv | " + " | ".join(f"{n} (× empty, × iconv)" for n, _ in tools) + " |")
        print("|---|---|---|" + "---|" * len(tools))
        for name, tool_args, iconv_argv in commands:
            times = {"empty": [], "iconv": [], **{n: [] for n, _ in tools}}
            for _ in range(args.rounds):
                times["empty"].append(run_once([empty]))
                times["iconv"].append(run_once(iconv_argv))
                for n, exe in tools:
                    times[n].append(run_once([exe] + tool_args))
            e, i = stats(times["empty"]), stats(times["iconv"])
            cells = [f"{e[0]:.2f} / {e[1]:.2f} / {e[2]:.2f}", f"{i[0]:.2f} / {i[1]:.2f} / {i[2]:.2f}"]
            for n, _ in tools:
                t = stats(times[n])
                cells.append(f"{t[0]:.2f} / {t[1]:.2f} / {t[2]:.2f} ({t[1] / e[1]:.2f}, {t[1] / i[1]:.2f})")
            print(f"| `{name}` | " + " | ".join(cells) + " |")

        # A folder of case files checked one process per file, as scripts do.
        folder = os.path.join(work, "cases")
        os.makedirs(folder)
        sources = [os.path.join(DATA, "casefile", n) for n in ("exemption.KVA", "writeoff.KVW", "extension.KVE", "usechange.KVU")]
        for k in range(args.files):
            src = sources[k % 4]
            shutil.copy(src, os.path.join(folder, f"case{k:05d}{os.path.splitext(src)[1]}"))
        find = ["find", folder, "-name", "*.KV?", "-exec"]
        runs = {"iconv": find + ["iconv", "-f", "CP950", "-t", "UTF-8", "{}", ";"]}
        for n, exe in tools:
            runs[n] = find + [exe, "check", "{}", ";"]
        totals = {n: [] for n in runs}
        for _ in range(max(3, args.rounds // 6)):
            for n, argv in runs.items():
                totals[n].append(run_once(argv))
        base = statistics.median(totals["iconv"])
        print()
        print(f"find -exec over {args.files} files, s min / median / max (ratio to iconv's median)")
        for n, t in totals.items():
            s = sorted(t)
            print(f"  {n:7s} {s[0]:.3f} / {statistics.median(s):.3f} / {s[-1]:.3f}  ({statistics.median(s) / base:.2f})")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
