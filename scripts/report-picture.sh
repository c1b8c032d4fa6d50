#!/usr/bin/env bash
# The README's picture of a printed report: the demo company reconciled by the
# walk-through, its report drawn as a PDF by ledgpair, page 1 of it drawn by
# poppler's pdftoppm and kept as a small grey PNG by ImageMagick.
#
#   scripts/report-picture.sh [OUTPUT.png [BUILD_DIR]]
#
# (default: docs/report-page1.png, with build/native's ledgpair.)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
output=${1:-$root/docs/report-page1.png}
ledgpair=${2:-$root/build/native}/cli/ledgpair
[ -x "$ledgpair" ] || { echo "report-picture: $ledgpair is not built (scripts/setup.sh builds it)"; exit 1; }
command -v pdftoppm >/dev/null || { echo "report-picture: pdftoppm is missing (scripts/setup.sh installs poppler-utils)"; exit 1; }
command -v convert >/dev/null || { echo "report-picture: ImageMagick's convert is missing (scripts/setup.sh installs it)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$ledgpair" demo "$work/company" >/dev/null
"$ledgpair" apply "$work/company" 1010 < "$root/cli/demo/walkthrough.tsv" >/dev/null
"$ledgpair" report "$work/company" 1010 --date 11-30-2026 --pdf "$work/report.pdf" >/dev/null
# 72 dpi: the page at its size in points. pdftoppm's own PNG is RGB even in
# grey; with one grey channel the picture is less than half the size.
pdftoppm -f 1 -l 1 -r 72 -gray -singlefile "$work/report.pdf" "$work/page"
mkdir -p "$(dirname "$output")"
convert "$work/page.pgm" -define png:color-type=0 -define png:bit-depth=8 -strip "$output"
echo "report-picture: wrote $output"
