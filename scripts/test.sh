#!/usr/bin/env bash
# Builds everything and runs every test: the native suite as built, then again
# built with AddressSanitizer and UndefinedBehaviorSanitizer (errors fatal),
# then each fuzz target for a few seconds from its seeds, then the Windows
# module itself under Wine on Xvfb screens of its own, then the README's run
# command (scripts/run-demo.sh) twice in a row.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
bash "$root/scripts/setup.sh" --all

status=0
echo "== native"
ctest --test-dir "$root/build/native" -j "$jobs" --output-on-failure || status=1
echo "== native, sanitized"
ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir "$root/build/asan" -j "$jobs" --output-on-failure || status=1
echo "== fuzz targets, a few seconds each from their seeds"
bash "$root/tests/fuzz/run.sh" "$root/build/fuzz" 5 --parallel "$jobs" || status=1
echo "== Windows module under Wine"
bash "$root/tests/wine/run_wine_tests.sh" "$root/build/win32" || status=1
echo "== the run command, twice without a display"
bash "$root/tests/scripts/run_demo_twice.sh" || status=1
exit $status
