#!/usr/bin/env bash
# The module on the demo company (made in build/demo-company on first run).
# On a display the real window opens under Wine, through the stand-in host
# program, for you to work. Without one, a short scripted reconciliation
# runs through the real window on an Xvfb screen, a picture of the window is
# saved, and the resulting report is printed on the terminal.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
ledgpair="$root/build/native/cli/ledgpair"
company="$root/build/demo-company"
[ -e "$company/GLCOA" ] || "$ledgpair" demo "$company"
windows_company="Z:$(printf '%s' "$company" | tr / '\\')"

if [ -n "${DISPLAY:-}" ]; then
  source "$root/tests/wine/wine_screen.sh" "$root/build/win32"
  prepare_prefix
  cd "$root/build/win32/run"
  exec wine glhost.exe "$windows_company"
fi

picture="$root/build/screenshot/demo-window.png"
bash "$root/scripts/screenshot.sh" "$picture" "$company"
"$ledgpair" show "$company" 1010
"$ledgpair" report "$company" 1010 --date "$(date +%m-%d-%Y)"
"$ledgpair" view "$company/ledgpair.txt"
echo "run-demo: a picture of the window is in $picture"
echo "run-demo: to finish November's reconciliation from the command line:"
echo "  $ledgpair apply $company 1010 < $root/cli/demo/walkthrough.tsv"
echo "  $ledgpair report $company 1010 --date 11-30-2026 --print"
