#!/usr/bin/env bash
# The .deb CPack builds: lintian finds no error and no warning in it; its control fields; the
# copyright, changelog and compressed man pages Debian asks for; no cache that the system builds
# itself; and the programs it holds working from a scratch root they were unpacked into (dpkg -x),
# kvatool running the kvatool-pdf beside it.
#   test_deb.sh BUILD_DIR SOURCE_DIR [HARDENED]   (HARDENED 1: the build hardens its programs)
set -uo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
hardened=${3:-1}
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

# No error, no warning, and of the remarks none on missing hardening where the build hardens.
# lintian runs as root in CI, which it only remarks on.
lintian -I --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>"$scratch/lintian.err" ||
  fail "lintian: $(cat "$scratch/lintian.log" "$scratch/lintian.err" | grep -v 'root privileges')"
[ "$hardened" = 1 ] && grep 'hardening-no-' "$scratch/lintian.log" && fail "the programs lack hardening"

# The caches of file types and desktop entries belong to the system: its triggers rebuild them
# from what the package holds; a package shipping them would clash with every other one.
contents=$(dpkg-deb -c "$deb")
grep -E '/share/mime/[^/]+$|/share/mime/[^p][^/]*/|/share/applications/mimeinfo.cache$' <<<"$contents" &&
  fail "the package carries generated caches"

root=$scratch/root
dpkg -x "$deb" "$root" || fail "dpkg -x"
doc=$root/usr/share/doc/kva
head -1 "$doc/copyright" 2>/dev/null |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "usr/share/doc/kva/copyright is missing or not machine-readable"
# The changelog's latest entry is this version, of the release date the metainfo gives.
released=$(grep -o '<release version="[^"]*" date="[^"]*"' "$root/usr/share/metainfo/tw.brackwen.kva.metainfo.xml" |
           grep -o 'date="[^"]*"' | cut -d'"' -f2)
if gzip -dc "$doc/changelog.gz" >"$scratch/changelog" 2>/dev/null; then
  logged=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version 2>&1)
  [ "$logged" = "$version" ] || fail "changelog's latest version: $logged, expected $version"
  logged=$(dpkg-parsechangelog -l "$scratch/changelog" -S Date 2>&1)
  [ "$(date -u -d "$logged" +%F 2>&1)" = "$released" ] ||
    fail "changelog's latest date: $logged, the metainfo's release: $released"
else
  fail "no usr/share/doc/kva/changelog.gz"
fi
for page in kva kvatool kvatool-pdf; do
  name=$(man -l "$root/usr/share/man/man1/$page.1.gz" 2>/dev/null | grep -A1 '^NAME' | tail -1)
  [[ $name == *"$page - "* ]] || fail "no compressed man page $page.1.gz (NAME: $name)"
done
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
