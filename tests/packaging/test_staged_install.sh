#!/usr/bin/env bash
# A staged installation of the build (DESTDIR) holds every file a desktop needs, and they pass
# the freedesktop checks: the desktop entry, the AppStream metainfo, the file types (after
# update-mime-database, every case-file extension in both letter cases and EM103 documents by
# their content, while other XML stays XML), the icon sizes, the man pages, the completion.
# Staged, it leaves the caches of file types and desktop entries to whoever unpacks it; an
# installation straight into a prefix builds them, so that its case files open in kva at once.
#   test_staged_install.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null || fail "cmake --install"
share=$stage/usr/share
id=tw.brackwen.kva

for f in bin/kva bin/kvatool bin/kvatool-pdf share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/mime/packages/kva.xml share/icons/hicolor/scalable/apps/$id.svg \
         share/icons/hicolor/48x48/apps/$id.png share/icons/hicolor/256x256/apps/$id.png \
         share/man/man1/kva.1.gz share/man/man1/kvatool.1.gz share/man/man1/kvatool-pdf.1.gz \
         share/bash-completion/completions/kvatool; do
  [ -s "$stage/usr/$f" ] || fail "missing $f"
done
for size in 16 24 32 48 64 128 256; do
  dims=$(file -b "$share/icons/hicolor/${size}x${size}/apps/$id.png" | grep -o '[0-9]* x [0-9]*')
  [ "$dims" = "$size x $size" ] || fail "icon ${size}x${size} is $dims"
done

desktop-file-validate "$share/applications/$id.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=kva %f' "$share/applications/$id.desktop" || fail "Exec is not kva %f"
appstreamcli validate --no-net --pedantic "$share/metainfo/$id.metainfo.xml" >"$stage/appstream.log" 2>&1 ||
  fail "appstreamcli validate: $(cat "$stage/appstream.log")"
version=$("$stage/usr/bin/kvatool" --version | cut -d' ' -f2)
grep -q "<release version=\"$version\"" "$share/metainfo/$id.metainfo.xml" || fail "metainfo lacks release $version"
man -l "$share/man/man1/kvatool.1.gz" >/dev/null 2>&1 || fail "man kvatool.1.gz"
bash -n "$share/bash-completion/completions/kvatool" || fail "completion syntax"
for f in mime/mime.cache mime/globs2 applications/mimeinfo.cache; do
  [ ! -e "$share/$f" ] || fail "the staged installation holds the cache $f"
done

update-mime-database "$share/mime" 2>"$stage/mime.log" || fail "update-mime-database: $(cat "$stage/mime.log")"
files=$stage/files
mkdir -p "$files"
cp "$source/tests/data/xml/exemption.xml" "$files/20240305090702.xml"
printf '<?xml version="1.0"?>\n<other/>\n' >"$files/other.xml"
# file | type
while read -r name type; do
  [ -e "$files/$name" ] || cp "$source/tests/data/casefile/exemption.KVA" "$files/$name"
  got=$(XDG_DATA_DIRS=$share:/usr/share XDG_DATA_HOME=$stage/none XDG_CURRENT_DESKTOP= \
        xdg-mime query filetype "$files/$name" 2>&1)
  if [ "$got" = "$type" ]; then
    printf 'ok    %-22s %s\n' "$name" "$got"
  else
    fail "xdg-mime query filetype $name: $got, expected $type"
  fi
done <<'TABLE'
x.KVA application/x-kva-exemption
x.kva application/x-kva-exemption
x.KVW application/x-kva-writeoff
x.kvw application/x-kva-writeoff
x.KVE application/x-kva-extension
x.kve application/x-kva-extension
x.KVU application/x-kva-usechange
x.kvu application/x-kva-usechange
20240305090702.xml application/x-kva-em103+xml
other.xml application/xml
TABLE

# Straight into a prefix, nothing run after it: the file types are known and kva opens them.
prefix=$stage/prefix
env -u DESTDIR cmake --install "$build" --prefix "$prefix" >"$stage/install.log" 2>&1 ||
  fail "cmake --install --prefix: $(cat "$stage/install.log")"
lookup() {
  XDG_DATA_DIRS=$prefix/share:/usr/share XDG_DATA_HOME=$stage/none XDG_CONFIG_HOME=$stage/none \
    XDG_CONFIG_DIRS=$stage/none XDG_CURRENT_DESKTOP= xdg-mime query "$@" 2>&1
}
got=$(lookup filetype "$files/x.KVW")
[ "$got" = application/x-kva-writeoff ] || fail "after cmake --install, x.KVW is $got"
got=$(lookup default application/x-kva-writeoff)
[ "$got" = $id.desktop ] || fail "after cmake --install, x.KVW opens with \"$got\""
# The index that desktops without a scan of their own read the handlers from.
grep -qx "application/x-kva-writeoff=$id.desktop;" "$prefix/share/applications/mimeinfo.cache" 2>/dev/null ||
  fail "after cmake --install, no mimeinfo.cache names kva for .KVW"

[ "$failures" -eq 0 ] && echo "staged install: every check passed"
exit "$failures"
