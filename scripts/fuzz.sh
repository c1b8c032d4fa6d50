#!/usr/bin/env bash
# A fuzzing campaign: builds the fuzz targets, then runs each for MINUTES
# (10 unless given), two at a time, keeping what they find in
# build/fuzz/campaign so that a later campaign starts where this one ended.
# Prints executions per target; a crash or a failed property stops that
# target and saves its input under build/fuzz/fuzz-artifacts.
#
#   scripts/fuzz.sh [MINUTES] [TARGET...]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-10}
shift || true
usage() { echo "usage: scripts/fuzz.sh [MINUTES] [TARGET...] (MINUTES a whole number from 1)" >&2; exit 2; }
case $minutes in ''|*[!0-9]*) usage ;; esac
minutes=$((10#$minutes))
# libFuzzer reads a total time of 0 as "no end".
[ "$minutes" -ge 1 ] || usage
bash "$root/scripts/setup.sh" --all
mkdir -p "$root/build/fuzz/campaign"
exec bash "$root/tests/fuzz/run.sh" "$root/build/fuzz" $((minutes * 60)) --corpus "$root/build/fuzz/campaign" --parallel 2 "$@"
