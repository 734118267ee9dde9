#!/usr/bin/env bash
# Checks the Debian package as a user's machine meets it: the menu entry and
# the AppStream metadata pass their validators, the package holds the
# program, the menu entry, the metadata and the icons and depends on what
# the program loads, and the program unpacked from it, started by the menu
# entry's command line (offscreen), opens the picture given there.
#   scripts/check-package.sh [build folder]     after `make package`
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
desktop=usr/share/applications/farbkorn-studio.desktop
metainfo=usr/share/metainfo/io.github.kelvorn.FarbkornStudio.metainfo.xml

fail() {
    echo "check-package: $*" >&2
    exit 1
}

desktop-file-validate packaging/farbkorn-studio.desktop
appstreamcli validate --no-net packaging/io.github.kelvorn.FarbkornStudio.metainfo.xml

# The package of this build: the newest, should an older version lie beside it.
deb=$(ls -t "$build"/farbkorn-studio_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package in $build (make package)"
echo "Checking $deb"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp/root"

files=(usr/bin/farbkorn-studio usr/bin/farbkorn-batch "$desktop" "$metainfo"
    usr/share/icons/hicolor/scalable/apps/farbkorn-studio.svg
    usr/share/doc/farbkorn-studio/index.html usr/share/doc/farbkorn-studio/bilder/fenster.png)
for size in 16 32 48 64 128 256; do
    files+=("usr/share/icons/hicolor/${size}x${size}/apps/farbkorn-studio.png")
done
for f in "${files[@]}"; do
    [ -f "$tmp/root/$f" ] || fail "the package lacks /$f"
done
for size in 16 256; do
    file "$tmp/root/usr/share/icons/hicolor/${size}x${size}/apps/farbkorn-studio.png" |
        grep -q "PNG image data, $size x $size" || fail "the ${size} px icon is not ${size} px"
done
# The installed tree as software centres read it: metadata, menu entry and icon together.
appstreamcli validate-tree --no-net "$tmp/root"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for p in libqt6widgets6 libqt6gui6 liblz4-1 fonts-wine qt6-translations-l10n \
    qt6-image-formats-plugins; do
    grep -qE "(^|, )$p( |,|$)" <<<"$depends" || fail "the package does not depend on $p"
done

# The README's screenshot, under a name the command line must keep whole.
picture="$tmp/Bild öffnen.png"
cp docs/screenshot.png "$picture"
size=$(file "$picture" | sed -E 's/.*PNG image data, ([0-9]+) x ([0-9]+).*/\1 × \2/')
read -ra argv <<<"$(sed -n 's/^Exec=//p' "$tmp/root/$desktop")"
for i in "${!argv[@]}"; do
    if [ "${argv[$i]}" = %f ]; then argv[$i]=$picture; fi
done
export PATH="$tmp/root/usr/bin:$PATH" XDG_CONFIG_HOME="$tmp/config" QT_QPA_PLATFORM=offscreen
[ "$(command -v "${argv[0]}")" = "$tmp/root/usr/bin/farbkorn-studio" ] ||
    fail "the menu entry's command is not the packaged program"
said=$(timeout 60 "${argv[@]}" --check) || fail "the packaged program did not open $picture"
[ "$said" = "Geöffnet: Bild öffnen.png, $size Pixel" ] || fail "the packaged program said: $said"
echo "$said"
echo "The package holds what it should, and its program opens a picture from its menu entry."
