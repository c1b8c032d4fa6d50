#!/usr/bin/env bash
# The README's first command, scripts/run-demo.sh, run twice in a row without
# a display: each run must pass, take a new picture of the window, and print a
# worksheet and report that hold the scripted session's entries once, as on a
# fresh demo company. A run that kept the previous run's company gets stuck
# picking the account (its lines no longer match) or shows the entries twice;
# the two runs must print the same worksheet and report. Prints the sum as
# "N passed, M failed".
#
#   tests/scripts/run_demo_twice.sh
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
picture=$root/build/screenshot/demo-window.png
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
check() {  # WHAT, then a command that holds when WHAT does
  local what=$1; shift
  if "$@"; then
    passed=$((passed + 1))
  else
    echo "FAIL $what"
    failed=$((failed + 1))
  fi
}

lines_matching() {  # PATTERN FILE
  grep -c -E -- "$1" "$2" || true
}
once() {  # PATTERN FILE
  local n
  n=$(lines_matching "$1" "$2")
  [ "$n" -eq 1 ] || { echo "expected one line matching '$1', got $n"; return 1; }
}
picture_of_window() {
  local format width height
  read -r format width height < <(identify -format '%m %w %h\n' "$picture" 2>/dev/null || echo "none 0 0")
  [ "$format" = PNG ] && [ "$width" -ge 400 ] && [ "$height" -ge 300 ] ||
    { echo "expected a PNG of the window in $picture, got: $format ${width}x$height"; return 1; }
}

# The session types a deposit in transit on the bank side and a service charge
# on the book side: each shows once in the worksheet and once in the report,
# with the adjusted balances they make.
expected_lines=(
  '^DP1130 +Deposit in transit +2315\.60$'
  '^SC1130 +Bank service charge +-18\.50$'
  '^Adjusted Balance: 19083\.32$'
  '^Adjusted Balance: 16749\.22$'
  'B A N K    R E C O N C I L I A T I O N'
  '^DP1130 +Deposit in transit +2,315\.60 +│'
  '│SC1130 +Bank service charge '
  '^ADJUSTED BALANCE: +19,083\.32 +│ADJUSTED BALANCE: +16,749\.22$'
)

for run in 1 2; do
  out=$work/run$run.txt
  rm -f "$picture"
  start=$(date +%s)
  env -u DISPLAY bash "$root/scripts/run-demo.sh" >"$out" 2>&1
  status=$?
  echo "-- run $run: exit $status in $(($(date +%s) - start)) s"
  if [ "$status" -ne 0 ]; then
    echo "FAIL run $run: expected exit 0, got $status; the end of its output:"
    tail -n 40 "$out"
    failed=$((failed + 1))
    continue
  fi
  passed=$((passed + 1))
  check "run $run: the picture" picture_of_window
  for line in "${expected_lines[@]}"; do
    check "run $run: the printed worksheet and report" once "$line" "$out"
  done
  # From the worksheet on, what a run prints depends only on the company it
  # starts from (the report's date line aside).
  sed -n '/^Per Bank$/,$p' "$out" | grep -v -E '^[0-9]{2}-[0-9]{2}-[0-9]{4} +Page' >"$work/printed$run.txt"
done

if [ -s "$work/printed1.txt" ] && [ -s "$work/printed2.txt" ]; then
  check "the second run printed the first run's worksheet and report" \
    diff "$work/printed1.txt" "$work/printed2.txt"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
