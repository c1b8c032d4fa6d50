#!/usr/bin/env bash
# Builds what is needed, makes the demo company on first run (in
# build/demo-company), and shows its operating account's worksheet.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
ledgpair="$root/build/native/cli/ledgpair"
company="$root/build/demo-company"
[ -e "$company/GLCOA" ] || "$ledgpair" demo "$company"
"$ledgpair" show "$company" 1010
