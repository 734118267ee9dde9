#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Does no apt work at all when everything is already there.
#   scripts/ensure-deps.sh        the build, the tests, the sanitizer check
#   scripts/ensure-deps.sh fuzz   those and clang with libFuzzer (make fuzz)
#   scripts/ensure-deps.sh package   those and the tools that build and check
#                                    the Debian package (make package)
set -euo pipefail

packages=(
    cmake g++ make pkg-config clang-format
    qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins qt6-gtk-platformtheme
    libgl-dev liblz4-dev zlib1g-dev libdeflate-dev fonts-dejavu-core fonts-dejavu-extra fonts-wine qt6-translations-l10n
    librsvg2-bin
    # GNU parallel: the README's recipe for spreading pages over machines, run by a test
    parallel
)
case "${1:-}" in
'') ;;
# libFuzzer and clang's sanitizer runtimes are in libclang-rt, which clang
# only recommends; llvm-14 brings the symbolizer for readable crash stacks.
fuzz) packages+=(clang-14 libclang-rt-14-dev llvm-14) ;;
# dpkg-shlibdeps (dpkg-dev, which calls file) finds the libraries' packages;
# the other two check the desktop file and the AppStream metadata.
package) packages+=(dpkg-dev file desktop-file-utils appstream) ;;
*)
    echo "usage: $0 [fuzz|package]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
