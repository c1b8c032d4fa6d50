#!/usr/bin/env bash
# The module on the demo company, made anew in build/demo-company on every run
# (a run saves what it enters into the company, and the next one must start
# from the same worksheet). On a display the real window opens under Wine,
# through the stand-in host program with the real printing libraries, for you
# to work. Without one, a short scripted reconciliation runs through the real
# window on an Xvfb screen, a picture of the window is saved, and the
# resulting report is printed on the terminal.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
say() { echo "run-demo: $*"; }

say "building (the first run takes about a minute)"
bash "$root/scripts/setup.sh"
ledgpair="$root/build/native/cli/ledgpair"
company="$root/build/demo-company"

say "making a fresh demo company in $company"
rm -rf "$company"
"$ledgpair" demo "$company" >/dev/null
windows_company="Z:$(printf '%s' "$company" | tr / '\\')"

if [ -n "${DISPLAY:-}" ]; then
  source "$root/tests/wine/wine_screen.sh" "$root/build/win32"
  require_wine
  prepare_prefix
  # The host beside the real printing libraries: File, Print Reconcilliation
  # prints on the printers this machine's print spooler (CUPS) has.
  say "opening the window under Wine on display $DISPLAY (close it to finish); the report prints on this machine's printers"
  cd "$root/build/win32/run/printing"
  exec wine glhost.exe "$windows_company"
fi

picture="$root/build/screenshot/demo-window.png"
say "no display: running a short scripted session through the real window on an Xvfb screen, and taking its picture"
bash "$root/scripts/screenshot.sh" "$picture" "$company"
say "printing account 1010's worksheet and its reconciliation report"
"$ledgpair" show "$company" 1010
"$ledgpair" report "$company" 1010 --date "$(date +%m-%d-%Y)"
"$ledgpair" view "$company/ledgpair.txt"
echo
say "a picture of the window is in $picture"
say "to finish November's reconciliation from the command line:"
echo "  $ledgpair apply $company 1010 < $root/cli/demo/walkthrough.tsv"
echo "  $ledgpair report $company 1010 --date 11-30-2026 --print"
# The session above entered the deposit and the charge by hand: the
# statement's routine starts from a company of its own.
say "or, on a fresh company of its own, from the bank's statement file (docs/guide.md tells the routine):"
echo "  d=\$(mktemp -d)/acme; $ledgpair demo \$d"
echo "  printf 'import\\tCD\\n' | $ledgpair apply \$d 1010"
echo "  $ledgpair match --apply \$d 1010 $root/cli/demo/november.ofx"
echo "  printf 'add\\tbank\\tDP1130\\tDeposit in transit\\t2315.60\\nending-book\\n' | $ledgpair apply \$d 1010"
