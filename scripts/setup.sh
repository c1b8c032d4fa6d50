#!/usr/bin/env bash
# Installs what the build needs from Debian's packages (only what is missing),
# then configures and builds. Safe to run again and again.
#
#   scripts/setup.sh            native build and the Windows cross build
#   scripts/setup.sh --all      also the native build with sanitizers and the fuzz targets
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
with_sanitizers=0
[ "${1:-}" = "--all" ] && with_sanitizers=1

# The Wine tests need 32-bit Wine (the i386 architecture), an X server
# without a screen (Xvfb) and, for the README picture, ImageMagick.
packages=(g++ cmake make libgtest-dev libbenchmark-dev g++-mingw-w64-i686-posix mingw-w64-i686-dev
          wine wine32:i386 xvfb xauth imagemagick)
# The command line's arguments and its JSON output.
packages+=(libcli11-dev nlohmann-json3-dev)
# The bank's statement files that ledgpair match reads: libxml2 for OFX and CAMT, libcsv for CSV.
packages+=(libcsv-dev libxml2-dev pkg-config)
# The account's history names what it keeps by SHA-256, from nettle.
packages+=(nettle-dev)
# Wine's own fonts (Marlett for the caption buttons, the bitmap Courier and MS
# Sans Serif): without them the window under Wine does not look as on Windows.
packages+=(fonts-wine)
# The report as a PDF: cairo draws it in DejaVu Sans Mono, found through
# fontconfig; poppler's tools read it back in the tests and make the README's picture.
packages+=(pkg-config libcairo2-dev libfontconfig-dev fonts-dejavu-core poppler-utils)
# scripts/cli-bench.sh reads the commands' peak memory through GNU time.
packages+=(time)
# Printing for real under Wine: a CUPS server with a PDF printer for the
# printing test, and the 32-bit CUPS library Wine finds printers through.
packages+=(cups printer-driver-cups-pdf libcups2:i386)
# The fuzz targets: clang with libFuzzer and the sanitizers' runtime.
packages+=(clang-14 libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "setup: adding the i386 architecture for 32-bit Wine"
  $sudo dpkg --add-architecture i386
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

build() {  # folder, then cmake options
  local dir=$1; shift
  cmake -S "$root" -B "$root/$dir" "$@" >/dev/null
  cmake --build "$root/$dir" -j "$jobs" ${target:+--target "$target"} >/dev/null
}

build build/native -DCMAKE_BUILD_TYPE=RelWithDebInfo
build build/win32 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release
if [ $with_sanitizers -eq 1 ]; then
  build build/asan -DCMAKE_BUILD_TYPE=Debug -DLEDGPAIR_SANITIZE=ON
  target=fuzzers build build/fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEDGPAIR_FUZZ=ON
fi
echo "setup: built in $root/build"
