#!/usr/bin/env bash
# The .deb CPack builds: its control fields, and the programs it holds working from a scratch
# root they were unpacked into (dpkg -x), kvatool running the kvatool-pdf beside it.
#   test_deb.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A package folder of its own, so that runs side by side do not share CPack's work folders.
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" 2>&1) ||
  { echo "FAIL: cpack: $(tail -20 "$scratch/cpack.log")"; exit 1; }
deb=$(ls "$scratch"/package/kva_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "FAIL: no .deb in $scratch/package"; exit 1; }
echo "package: ${deb##*/}"

info=$(dpkg-deb -I "$deb")
version=$("$build/cli/kvatool" --version | cut -d' ' -f2)
for field in "Package: kva" "Version: $version" "Maintainer: " "Description: " "Depends: .*libicu" \
             "Depends: .*libqt6gui6" "Depends: .*fonts-arphic-ukai" "Depends: .*fonts-arphic-uming" \
             "Depends: .*fonts-liberation2"; do
  grep -q "^ *$field" <<<"$info" || fail "dpkg-deb -I lacks \"$field\""
done

root=$scratch/root
dpkg -x "$deb" "$root" || fail "dpkg -x"
tool=$root/usr/bin/kvatool
out=$("$tool" --version) || fail "installed kvatool --version"
[[ $out == "kvatool $version"* ]] || fail "installed kvatool --version said: $out"
out=$("$tool" show "$source/tests/data/casefile/exemption.KVA") || fail "installed kvatool show"
grep -q "ApplicantName: 測試貿易股份有限公司" <<<"$out" || fail "installed kvatool show said: $out"
"$tool" pdf "$source/tests/data/casefile/exemption.KVA" -o "$scratch/case.pdf" || fail "installed kvatool pdf"
[ "$(head -c 4 "$scratch/case.pdf" 2>/dev/null)" = "%PDF" ] || fail "installed kvatool pdf wrote no PDF"
[ -s "$root/usr/share/applications/tw.brackwen.kva.desktop" ] || fail "the package lacks the desktop entry"

[ "$failures" -eq 0 ] && echo "deb: every check passed"
exit "$failures"
