#!/usr/bin/env bash
# A picture of the main window for the README: runs a short scripted
# reconciliation through the real window on an Xvfb screen and saves the
# window as a PNG.
#
#   scripts/screenshot.sh [OUTPUT.png [COMPANY_FOLDER [BUILD_DIR]]]
#
# (default: build/screenshot/main-window.png, on a small sample company;
# with a company folder, on that company's account 1010; an empty folder
# argument keeps the sample company. BUILD_DIR is the Windows build whose
# programs and Wine prefix are used, build/win32 by default.)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${3:-$root/build/win32}" && pwd)
output=${1:-$root/build/screenshot/main-window.png}
company=()
[ -n "${2:-}" ] && company=("Z:$(cd "$2" && pwd | tr / '\\')")
command -v import >/dev/null || { echo "screenshot: ImageMagick's import is missing (scripts/setup.sh installs it)"; exit 1; }
[ -x "$build/run/wine_screenshot.exe" ] || { echo "screenshot: $build/run/wine_screenshot.exe is not built"; exit 1; }
source "$root/tests/wine/wine_screen.sh" "$build"
work=$(mktemp -d)
trap 'stop_screen; rm -rf "$work"' EXIT
require_wine
prepare_prefix
start_screen 1024x768x24

ready=$work/ready
done_file=$work/done
(cd "$build/run" && timeout 120 wine wine_screenshot.exe "Z:${ready//\//\\}" "Z:${done_file//\//\\}" "${company[@]}") &
session=$!
for _ in $(seq 1 600); do
  [ -s "$ready" ] && break
  kill -0 "$session" 2>/dev/null || break
  sleep 0.1
done
[ -s "$ready" ] || { echo "screenshot: the session did not get ready"; exit 1; }
read -r left top right bottom < <(tr -d '\r' <"$ready")
# Let the last typing repaint before the picture.
sleep 0.5
mkdir -p "$(dirname "$output")"
import -display "$DISPLAY" -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage "$output"
touch "$done_file"
wait "$session"
echo "screenshot: $output"
