#!/usr/bin/env bash
# Runs the module's scenarios under Wine, each group on an Xvfb screen of its
# own, then the real printing libraries on a CUPS server of their own
# (print_to_cups.sh), and prints the sum as "N passed, M failed", last; the
# line before it names the scenarios that passed only on a second run. Exits
# non-zero when any failed or the run could not start.
#
#   tests/wine/run_wine_tests.sh [BUILD_DIR]     (default: build/win32)
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/win32}" && pwd)
run_dir=$build/run
source "$root/tests/wine/wine_screen.sh" "$build"
trap stop_screen EXIT

give_up() {
  echo "wine tests: $1"
  echo "0 passed, 1 failed"
  exit 1
}
require_wine || give_up "cannot run"
[ -x "$run_dir/wine_tests.exe" ] || give_up "$run_dir/wine_tests.exe is not built"
prepare_prefix || give_up "no Wine prefix"

passed=0
failed=0
# "name (screen)" of each scenario that failed and then passed alone.
second_run=()
# The module and the real printing libraries as files.
for dll_export in "ledgpair3.dll RECONCILE" "printing/PRNPICK.DLL PICKPRINTER" "printing/TXTSPOOL.DLL SpoolText"; do
  if bash "$root/tests/wine/check_module_file.sh" "$run_dir/${dll_export% *}" "${dll_export#* }"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
done

# The unit tests of amounts, masks, lines and layout, cross-built: the 32-bit
# module must round and format exactly as the native build.
if [ -x "$build/tests/cross/core_tests_win32.exe" ]; then
  echo "-- cross-built unit tests"
  out=$(mktemp)
  (cd "$build/tests/cross" && timeout 120 wine core_tests_win32.exe) 2>&1 | tr -d '\r' >"$out"
  if grep -q '^\[  PASSED  \]' "$out" && ! grep -q '^\[  FAILED  \]' "$out"; then
    tail -n 1 "$out"
    passed=$((passed + 1))
  else
    cat "$out"
    failed=$((failed + 1))
  fi
  rm -f "$out"
else
  echo "wine tests: $build/tests/cross/core_tests_win32.exe is not built"
  failed=$((failed + 1))
fi

add_summary() {  # "N passed, M failed" (empty when there was none), WHAT ended with it
  if [ -z "$1" ]; then
    echo "wine tests: $2 ended without a summary"
    failed=$((failed + 1))
  else
    passed=$((passed + ${1%% passed*}))
    local rest=${1#*passed, }
    failed=$((failed + ${rest%% failed}))
  fi
}

group() {  # screen, then the driver's arguments
  local screen=$1; shift
  echo "-- screen $screen"
  if ! start_screen "$screen"; then
    echo "wine tests: no Xvfb screen $screen"
    failed=$((failed + 1))
    return
  fi
  local out summary again
  out=$(mktemp)
  (cd "$run_dir" && timeout 300 wine wine_tests.exe "$@") 2>&1 | tr -d '\r' | tee "$out"
  summary=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$out" | tail -1)
  # Input on an X server without a window manager can, rarely, arrive late
  # enough to lose a step: a scenario that failed runs once more, alone, and
  # that second run decides. A real fault fails both times; one that passed
  # only then is named in the group's summary and in the final one.
  again=$(grep -E '^FAIL [a-z_]+' "$out" | awk '{print $2}' | sort -u)
  if [ -n "$summary" ] && [ -n "$again" ]; then
    echo "-- once more on screen $screen: $(echo $again)"
    local options=()
    for a in "$@"; do case $a in --*|[0-9]*) options+=("$a") ;; esac; done
    (cd "$run_dir" && timeout 300 wine wine_tests.exe "${options[@]}" $again) 2>&1 | tr -d '\r' | tee "$out.again"
    local second
    second=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$out.again" | tail -1)
    if [ -n "$second" ]; then
      local first_failed=${summary#*passed, }
      first_failed=${first_failed%% failed}
      local second_failed=${second#*passed, }
      second_failed=${second_failed%% failed}
      summary="$(( ${summary%% passed*} + first_failed - second_failed )) passed, $second_failed failed"
    fi
    local recovered
    recovered=$(grep -E '^PASS [a-z_]+' "$out.again" | awk '{print $2}')
    if [ -n "$recovered" ]; then
      echo "$(echo "$recovered" | wc -l) passed on a second run: $(echo $recovered | sed 's/ /, /g')"
      for name in $recovered; do second_run+=("$name ($screen)"); done
    fi
    rm -f "$out.again"
  fi
  add_summary "$summary" "the driver on screen $screen"
  rm -f "$out"
  stop_screen
}

group 1024x768x24 --expect-width 1024
group 800x600x24 --expect-width 800 placement
group 801x600x24 --expect-width 801 placement
group 640x480x24 --expect-width 640 placement layout
# Wine runs on an 8-bit screen here: the window then has its 43 controls.
group 1024x768x8 --expect-depth 8 low_colour
# Two host programs on one data folder, their windows one over the other,
# and a worksheet file that another program holds.
# The last of them runs the Linux build of ledgpair beside the window.
export LEDGPAIR_NATIVE=$root/build/native/cli/ledgpair
group 1024x768x24 second_host_account_open second_host_at_picker worksheet_held_elsewhere command_line_beside_window

# The real printing libraries on a print spooler of the test's own.
echo "-- printing on a CUPS server"
out=$(mktemp)
bash "$root/tests/wine/print_to_cups.sh" "$build" 2>&1 | tee "$out"
add_summary "$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$out" | tail -1)" "the printing test"
rm -f "$out"

if [ ${#second_run[@]} -gt 0 ]; then
  list=$(printf '%s, ' "${second_run[@]}")
  echo "${#second_run[@]} passed on a second run: ${list%, }"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
