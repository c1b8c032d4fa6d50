#!/usr/bin/env bash
# Builds what is needed, then shows the sample worksheet (made on first run)
# in build/demo-company.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
"$root/build/native/cli/worksheet_example" "$root/build/demo-company" 1010
