#!/usr/bin/env bash
# The timed driver under Wine (not a test): opening an account with two full
# sides, and Enters that add entries to a nearly full side. Prints the figures.
#
#   scripts/wine-bench.sh [BUILD_DIR]     (default: build/win32)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/win32}" && pwd)
source "$root/tests/wine/wine_screen.sh" "$build"
trap stop_screen EXIT
require_wine
prepare_prefix
start_screen 1024x768x24
cd "$build/run"
timeout 300 wine wine_bench.exe 2>&1 | tr -d '\r'
