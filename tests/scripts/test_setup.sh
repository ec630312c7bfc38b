#!/usr/bin/env bash
# scripts/setup on machines where it cannot install: it must stop with a message naming the
# packages instead of failing on a missing command, and succeed when nothing is missing.
# Each case runs setup with a PATH of its own holding only the tools that machine has.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A machine: the basic tools, plus fakes given as "name=script body".
machine() {
  local dir=$scratch/$1
  shift
  mkdir -p "$dir"
  for tool in bash env dirname grep fmt cut cat; do
    ln -sf "$(command -v "$tool")" "$dir/$tool"
  done
  for fake in "$@"; do
    printf '#!%s\n%s\n' "$(command -v bash)" "${fake#*=}" >"$dir/${fake%%=*}"
    chmod +x "$dir/${fake%%=*}"
  done
  echo "$dir"
}

# name | machine | expected status | text the message must hold
check() {
  local name=$1 path=$2 want=$3 text=$4 status=0
  PATH=$path "$root/scripts/setup" >"$scratch/$name.out" 2>&1 || status=$?
  [ "$status" -eq "$want" ] || fail "$name: exit $status, expected $want: $(cat "$scratch/$name.out")"
  if [ -n "$text" ]; then
    grep -q -- "$text" "$scratch/$name.out" || fail "$name: message lacks \"$text\": $(cat "$scratch/$name.out")"
  fi
  if [ -e "$scratch/apt-called" ]; then
    fail "$name: apt-get ran"
    rm -f "$scratch/apt-called"
  fi
}

apt="apt-get=touch $scratch/apt-called; exit 1"
nothing_installed='dpkg-query=exit 1'
all_installed='dpkg-query=echo "install ok installed"'
user='id=echo 1000'

check no-apt "$(machine no-apt "$user")" 1 "no apt-get"
check no-apt-names "$(machine no-apt2)" 1 "libicu-dev"
check user-without-sudo "$(machine nosudo "$apt" "$nothing_installed" "$user")" 1 "no sudo"
check user-without-sudo-names "$(machine nosudo2 "$apt" "$nothing_installed" "$user")" 1 "qt6-base-dev"
check user-nothing-missing "$(machine complete "$apt" "$all_installed" "$user")" 0 ""

# The fuzzing clang: the newest from 14 on whose libFuzzer runtime is there, any version in range.
runtime=$scratch/libclang_rt.fuzzer-x86_64.a
touch "$runtime"
# A clang++-N whose -print-file-name answers with the given runtime file.
clang() { echo "clang++-$1=echo $2"; }
# name | machine | expected output
fuzz_clang() {
  local name=$1 path=$2 want=$3 got
  got=$(PATH=$path "$root/scripts/find-fuzz-clang" 2>&1) || got="exit $?"
  [ "$got" = "$want" ] || fail "fuzz clang $name: \"$got\", expected \"$want\""
}
fuzz_clang newest "$(machine clangs "$(clang 14 "$runtime")" "$(clang 17 "$runtime")")" "$scratch/clangs/clang++-17"
fuzz_clang without-runtime "$(machine noruntime "$(clang 18 "$scratch/absent.a")" "$(clang 15 "$runtime")")" \
  "$scratch/noruntime/clang++-15"
fuzz_clang too-old "$(machine old "$(clang 13 "$runtime")")" "exit 1"

[ "$failures" -eq 0 ] && echo "setup: every case as expected"
exit "$failures"
