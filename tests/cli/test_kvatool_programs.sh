#!/usr/bin/env bash
# kvatool as a program, where only a real process shows the behaviour: writes to a full standard
# output, the pdf command running the kvatool-pdf beside kvatool (and no other), standard input
# and output through pipes. Prints one line per case: the command, its exit status, the verdict.
#   test_kvatool_programs.sh KVATOOL KVATOOL_PDF DATA_DIR
set -uo pipefail
kvatool=$1
kvatool_pdf=$2
data=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The programs' temporary and runtime folders, to see that nothing is left there.
mkdir -p "$scratch/tmp" "$scratch/run"
chmod 700 "$scratch/run"
export TMPDIR=$scratch/tmp XDG_RUNTIME_DIR=$scratch/run
failures=0

# case NAME EXPECTED_STATUS COMMAND... ; the command runs in bash, its output kept in $scratch/NAME.*
case_() {
  local name=$1 want=$2
  shift 2
  bash -c "$*" >"$scratch/$name.out" 2>"$scratch/$name.err"
  local status=$?
  if [ "$status" -eq "$want" ]; then
    printf 'ok    %-3s %s\n' "$status" "$*"
  else
    printf 'FAIL  %-3s %s (expected %s): %s\n' "$status" "$*" "$want" "$(head -c 300 "$scratch/$name.err")"
    failures=$((failures + 1))
  fi
}
# expect NAME FILE TEXT: the case's stdout/stderr holds TEXT
expect() {
  if ! grep -q -- "$3" "$scratch/$1.$2"; then
    echo "FAIL  $1: $2 lacks \"$3\": $(head -c 300 "$scratch/$1.$2")"
    failures=$((failures + 1))
  fi
}

fixture=$data/casefile/exemption.KVA
case_ full 2 "'$kvatool' show '$fixture' > /dev/full"
expect full err "cannot write to standard output"
case_ full-xml 2 "'$kvatool' xml '$fixture' -o - > /dev/full"
case_ full-version 2 "'$kvatool' --version > /dev/full"
case_ full-pdf-version 2 "'$kvatool_pdf' --version > /dev/full"

case_ stdin 0 "'$kvatool' show --kind Exemption - < '$fixture'"
expect stdin out "ApplicantName: 測試貿易股份有限公司"
case_ pipe 0 "cat '$data/xml/usechange.xml' | '$kvatool' case - -o - | cmp - '$data/xml/usechange.KVU'"

# Standard output that stops taking bytes: a reader that has gone (a closed pipe) and the file
# size limit both end the command with a message and status 2, never by a signal.
closed_pipe() {  # runs the command with standard output a pipe whose reader is already closed
  python3 -c 'import os, subprocess, sys
r, w = os.pipe(); os.close(r)
sys.exit(subprocess.call(["bash", "-c", sys.argv[1]], stdout=w) % 256)' "$1"
}
case_ closed-pipe 2 "$(declare -f closed_pipe); closed_pipe \"'$kvatool' xml '$fixture' -o -\""
expect closed-pipe err "cannot write to standard output"
case_ closed-pipe-pdf 2 "$(declare -f closed_pipe); closed_pipe \"'$kvatool' pdf '$fixture' -o -\""
case_ size-limit 2 "ulimit -f 1; '$kvatool' xml '$fixture' -o - > '$scratch/limited.xml'"
expect size-limit err "cannot write to standard output"
case_ size-limit-pdf 2 "ulimit -f 1; '$kvatool' pdf '$fixture' -o - > '$scratch/limited.pdf'"
expect size-limit-pdf err "File too large"

# -o writes a regular file or a new name, and replaces nothing else: a FIFO, a device (made
# here when the test may) are refused and stay what they were.
mkfifo "$scratch/fifo"
targets=("$scratch/fifo")
if mknod "$scratch/null" c 1 3 2>/dev/null; then targets+=("$scratch/null"); fi
for target in "${targets[@]}"; do
  for command in "xml '$fixture'" "case '$data/xml/usechange.xml'" "pdf '$fixture'"; do
    case_ special 2 "'$kvatool' $command -o '$target'"
    expect special err "not a regular file"
    if [ -f "$target" ]; then
      echo "FAIL  $command -o $target: replaced by a regular file"
      failures=$((failures + 1))
    fi
  done
done

# pdf through kvatool runs the kvatool-pdf beside it.
case_ pdf 0 "'$kvatool' pdf '$fixture' -o '$scratch/out.pdf' && head -c 5 '$scratch/out.pdf' | grep -q %PDF"
# The PDF for standard output is made in a temporary folder, which goes even
# when the reader stops early and the pipe closes.
case_ pdf-stdout 0 "'$kvatool' pdf '$fixture' -o - | head -c 4 | grep -q %PDF"
case_ pdf-full 2 "'$kvatool' pdf '$fixture' -o - > /dev/full"
if [ -n "$(ls -A "$scratch/tmp")" ]; then
  echo "FAIL  pdf-stdout: left in the temporary folder: $(ls -A "$scratch/tmp")"
  failures=$((failures + 1))
fi
case_ pdf-same 2 "'$kvatool' pdf '$fixture' -o '$fixture'"
case_ pdf-help 0 "'$kvatool' help pdf"
expect pdf-help out "OUT.pdf"

# A kvatool copied away from its kvatool-pdf refuses, and takes none from PATH or the working folder.
mkdir -p "$scratch/alone" "$scratch/decoy"
cp "$kvatool" "$scratch/alone/kvatool"
for d in "$scratch/decoy" "$scratch/alone/.."; do
  printf '#!/bin/sh\ntouch %s/decoy-ran\n' "$scratch" >"$d/kvatool-pdf"
  chmod +x "$d/kvatool-pdf"
done
case_ pdf-alone 2 "cd '$scratch' && PATH='$scratch/decoy:$PATH' '$scratch/alone/kvatool' pdf '$fixture' -o '$scratch/x.pdf'"
expect pdf-alone err "kvatool-pdf is missing"
if [ -e "$scratch/decoy-ran" ]; then
  echo "FAIL  pdf-alone: a kvatool-pdf from PATH or the working folder ran"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "kvatool programs: every case as expected"
exit "$failures"
