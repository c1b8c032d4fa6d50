#!/usr/bin/env bash
# Runs the fuzz targets built in BUILD_DIR (the tree setup.sh makes with
# clang and LEDGPAIR_FUZZ), each for SECONDS from its committed seeds and
# regression cases, then replays everything it ran with every input timed:
# one taking more than 100 ms of processor time fails, as does any crash or
# failed property.
#
#   tests/fuzz/run.sh BUILD_DIR SECONDS [--corpus DIR] [--parallel N] [TARGET...]
#
# --corpus keeps what each target finds in DIR/<target> across runs (the
# campaign's); otherwise a temporary folder is used. Prints one line per target.
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?build folder}
seconds=${2:?seconds per target}
shift 2
keep=""
parallel=1
targets=()
while [ $# -gt 0 ]; do
  case $1 in
    --corpus) keep=$2; shift 2 ;;
    --parallel) parallel=$2; shift 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
case $seconds in
  ''|*[!0-9]*|0) echo "fuzz: SECONDS must be a whole number from 1 (libFuzzer takes 0 as no end)" >&2; exit 2 ;;
esac
if [ ${#targets[@]} -eq 0 ]; then
  for program in "$build"/tests/fuzz/fuzz_*; do
    [ -x "$program" ] && targets+=("$(basename "$program" | sed 's/^fuzz_//')")
  done
fi
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no targets built in $build" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"

run_one() {  # target: fuzz it, replay with timing, write a summary line
  local name=$1
  local program="$build/tests/fuzz/fuzz_$name"
  local seeds="$root/tests/fuzz/corpus/$name"
  local work=${keep:+$keep/$name}
  work=${work:-$scratch/corpus-$name}
  local inputs_from=("$work")
  [ -d "$seeds" ] && inputs_from+=("$seeds")
  local log="$scratch/$name.log"
  mkdir -p "$work"
  [ -x "$program" ] || { echo "fuzz $name: not built" > "$scratch/$name.summary"; return 1; }
  local dict=()
  [ -f "$root/tests/fuzz/$name.dict" ] && dict=("-dict=$root/tests/fuzz/$name.dict")
  # Only leaks and property failures matter; a second timeout is far above any
  # input's time and the replay below holds them to 100 ms.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$program" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$artifacts/$name-" "${dict[@]}" "${inputs_from[@]}" > "$log" 2>&1
  local status=$?
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  local rate
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ $status -ne 0 ]; then
    echo "fuzz $name: FAILED after ${runs:-?} executions; input saved in $artifacts" > "$scratch/$name.summary"
    grep -E "ERROR|property failed|took|SUMMARY|^    #[0-9]" "$log" | head -30 >> "$scratch/$name.summary" ||
      tail -5 "$log" >> "$scratch/$name.summary"
    return 1
  fi
  # The replay: every input of the corpus once, each timed.
  local slow_ms=100
  LEDGPAIR_FUZZ_SLOW_MS=$slow_ms "$program" -runs=0 -rss_limit_mb=4096 -artifact_prefix="$artifacts/$name-slow-" \
    "${inputs_from[@]}" > "$log.replay" 2>&1
  status=$?
  local slowest
  slowest=$(sed -n 's/^slowest input: //p' "$log.replay" | tail -1)
  local inputs
  inputs=$(find "${inputs_from[@]}" -type f | wc -l)
  if [ $status -ne 0 ]; then
    echo "fuzz $name: FAILED on replay (an input over $slow_ms ms, a crash or a failed property); input saved in $artifacts" > "$scratch/$name.summary"
    grep -E "ERROR|property failed|took|SUMMARY" "$log.replay" | head -10 >> "$scratch/$name.summary" ||
      tail -5 "$log.replay" >> "$scratch/$name.summary"
    return 1
  fi
  echo "fuzz $name: $runs executions in $seconds s ($rate/s), no failure; $inputs inputs replayed, slowest ${slowest:-?}" > "$scratch/$name.summary"
}
export -f run_one
export build root keep scratch seconds artifacts

status=0
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one "$1"' _ {} || status=1
for name in "${targets[@]}"; do cat "$scratch/$name.summary" 2>/dev/null || { echo "fuzz $name: no result"; status=1; }; done
exit $status
