#!/usr/bin/env bash
# The timed run of the real ledgpair at the module's limits (not a test): show
# and report on two full sides, apply of 1000 adds that fill the bank side,
# apply of a 32767-line journal import, and show and report on two full sides
# whose keys are all one (all equal, or all the ending balance's "~~~~~~"),
# inputs whose sorting could go slow; match of a 20000-line statement (CSV,
# QIF, OFX and CAMT.053) against 30000 outstanding checks, and again once
# those checks are gone, and the CSV's once the account's history holds each
# of its lines; explain of the CSV's plan; the JSON forms of show and match beside their text forms, in time and
# in peak memory. Each is the median of several runs, given as a ratio to a
# floor that any machine has: LC_ALL=C sort of the full company's list lines
# (of the account's list lines and that statement file's lines together,
# for match), or to the text form for JSON.
# Missing a goal is reported, not failed; the exit status is non-zero only
# when something cannot be built or run.
#
#   scripts/cli-bench.sh [BUILD_DIR]     (default: build/native)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/native}
[[ $build = /* ]] || build=$PWD/$build
[[ -d $build ]] && build=$(cd "$build" && pwd)
ledgpair=$build/cli/ledgpair
maker=$build/tests/make_bench_company
one_key=$build/tests/make_one_key_sides
runs=7
account=1010
jobs=$(nproc 2>/dev/null || echo 2)

fail() {
  echo "cli-bench: $*" >&2
  if [[ -n ${err:-} && -s $err ]]; then
    echo "cli-bench: its messages were:" >&2
    head -n 20 "$err" >&2
  fi
  exit 1
}

if [[ ! -x $ledgpair || ! -x $maker || ! -x $one_key ]]; then
  echo "cli-bench: building ledgpair, make_bench_company and make_one_key_sides in $build" >&2
  # No compilers or cmake yet: the setup script installs them (and builds build/native).
  command -v cmake >/dev/null && command -v g++ >/dev/null || bash "$root/scripts/setup.sh"
  if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || fail "cannot configure $build"
  fi
  cmake --build "$build" -j "$jobs" --target ledgpair make_bench_company make_one_key_sides >/dev/null || fail "cannot build in $build"
fi
[[ -x $ledgpair ]] || fail "no $ledgpair"
[[ -x $maker ]] || fail "no $maker"
[[ -x $one_key ]] || fail "no $one_key"

work=$(mktemp -d "${TMPDIR:-/tmp}/cli-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
err=$work/messages

# Built; from here on one processor for the floor and the commands alike:
# sort would otherwise take several, and a run the scheduler moves from one
# to another times the move.
if command -v taskset >/dev/null; then
  cpu=$(taskset -cp $$ | sed 's/.*: //; s/[-,].*//')
  taskset -cp "$cpu" $$ >/dev/null
  echo "cli-bench: timing on processor $cpu alone" >&2
fi
"$maker" "$work" 2>"$err" || fail "make_bench_company could not write the companies"
for f in full adds import adds.tsv import.tsv import-new statement cleared statement.csv statement.qif statement.ofx \
  statement.camt.xml; do
  [[ -e $work/$f ]] || fail "make_bench_company left no $f"
done
# The full company again with both sides of one key: "equal" (all 100000)
# and "ending" (all ~~~~~~).
cp -R "$work/full" "$work/equal"
"$one_key" "$work/equal" 100000 2>"$err" || fail "make_one_key_sides could not write the equal-key sides"
cp -R "$work/full" "$work/ending"
"$one_key" "$work/ending" '~~~~~~' 2>"$err" || fail "make_one_key_sides could not write the ending-key sides"
# The statement company once its CSV is applied: next month's plan of an
# overlapping file finds each line in the account's history.
cp -R "$work/statement" "$work/applied"
"$ledgpair" match --apply "$work/applied" "$account" "$work/statement.csv" >/dev/null 2>"$err" ||
  fail "match --apply of the CSV statement failed"

# Microseconds into stamp_us; bash's own clock needs no process, so the
# interval holds only the command timed.
stamp() {
  if [[ -n ${EPOCHREALTIME:-} ]]; then
    stamp_us=${EPOCHREALTIME/[.,]/}
  else
    stamp_us=$(date +%s%6N)
  fi
}

# The cases, the floor first. apply changes the files, so each of its runs
# gets a fresh copy of its company, made before the clock starts.
cases=(floor show adds import report show_equal report_equal show_ending report_ending)
declare -A title=([floor]="" [show]="show, two full sides" [adds]="apply, 1000 adds filling the bank side"
                  [import]="apply, import of a 32767-line journal" [report]="report, two full sides"
                  [show_equal]="show, two full sides, keys all equal" [report_equal]="report, two full sides, keys all equal"
                  [show_ending]="show, two full sides, keys all ~~~~~~" [report_ending]="report, two full sides, keys all ~~~~~~"
                  [show_json]="show --json, two full sides"
                  [match_json]="match --json, 20000 lines (CSV)")
# Each case against its floor, and how many times the floor it may take.
declare -A base=([show]=floor [adds]=floor [import]=floor [report]=floor [show_equal]=floor [report_equal]=floor
                 [show_ending]=floor [report_ending]=floor [show_json]=show [match_json]=match_csv)
declare -A goal=([show]=3 [adds]=4 [import]=4 [report]=3
                 [show_equal]=3 [report_equal]=3 [show_ending]=3 [report_ending]=3
                 [show_json]=1.5 [match_json]=1.5)
# The copy is flushed to the disk before the clock starts: otherwise the
# timed rewrite's waits for its own files would also wait out the copy's.
no_preparing() { :; }
fresh_adds() { rm -rf "$work/run"; cp -R "$work/adds" "$work/run"; sync; }
fresh_import() { rm -rf "$work/run"; cp -R "$work/import" "$work/run"; sync; }
declare -A prepare=([floor]=no_preparing [show]=no_preparing [adds]=fresh_adds [import]=fresh_import [report]=no_preparing
                    [show_equal]=no_preparing [report_equal]=no_preparing [show_ending]=no_preparing [report_ending]=no_preparing
                    [show_json]=no_preparing [match_json]=no_preparing)
# The statement cases, a floor per format: the account's list lines and that
# file's own, sorted. Each file is matched against the 30000 checks and
# against the account once they are gone.
declare -A statement_file=([csv]=statement.csv [qif]=statement.qif [ofx]=statement.ofx [camt]=statement.camt.xml)
declare -A format_name=([csv]=CSV [qif]=QIF [ofx]=OFX [camt]=CAMT.053)
formats=(csv qif ofx camt)
for f in "${formats[@]}"; do
  cases+=("floor_$f" "match_$f" "cleared_$f")
  title[floor_$f]=""
  title[match_$f]="match, 20000 lines (${format_name[$f]}), 30000 checks"
  title[cleared_$f]="match, 20000 lines (${format_name[$f]}), checks gone"
  base[match_$f]=floor_$f
  base[cleared_$f]=floor_$f
  goal[match_$f]=4
  goal[cleared_$f]=4
  for c in floor match cleared; do prepare[${c}_$f]=no_preparing; done
  eval "run_floor_$f() { LC_ALL=C sort \"\$work/statement-shuffled.$f\" >/dev/null 2>\"\$err\"; }"
  eval "run_match_$f() { \"\$ledgpair\" match \"\$work/statement\" \"\$account\" \"\$work/${statement_file[$f]}\" >/dev/null 2>\"\$err\"; }"
  eval "run_cleared_$f() { \"\$ledgpair\" match \"\$work/cleared\" \"\$account\" \"\$work/${statement_file[$f]}\" >/dev/null 2>\"\$err\"; }"
done
# The adds again on an account whose history holds the worksheet as it
# stands: a month after the first, only the files that change are kept.
cp -R "$work/adds" "$work/adds-kept"
printf 'ending-book\t875.00\n' | "$ledgpair" apply "$work/adds-kept" "$account" >/dev/null 2>"$err" ||
  fail "the change that begins the adds company's history failed"
cases+=(adds_kept)
title[adds_kept]="apply, 1000 adds, the history begun"
base[adds_kept]=floor
goal[adds_kept]=4
fresh_adds_kept() { rm -rf "$work/run"; cp -R "$work/adds-kept" "$work/run"; sync; }
prepare[adds_kept]=fresh_adds_kept
run_adds_kept() { "$ledgpair" apply "$work/run" "$account" <"$work/adds.tsv" >/dev/null 2>"$err"; }
# Each line of the CSV applied before: known again by what it says.
cases+=(applied_csv)
title[applied_csv]="match, 20000 lines (CSV), applied before"
base[applied_csv]=floor_csv
goal[applied_csv]=4
prepare[applied_csv]=no_preparing
run_applied_csv() { "$ledgpair" match "$work/applied" "$account" "$work/statement.csv" >/dev/null 2>"$err"; }
# Why the plan of the CSV does not reconcile, against the 30000 checks: the
# causes among both sides, the statement and the journal.
cases+=(explain_csv)
title[explain_csv]="explain, 20000 lines (CSV), 30000 checks"
base[explain_csv]=floor_csv
# Its goal is a time: the causes of a difference within a second, whatever the machine's floor.
declare -A limit_ms=([explain_csv]=1000)
prepare[explain_csv]=no_preparing
run_explain_csv() { "$ledgpair" explain "$work/statement" "$account" "$work/statement.csv" >/dev/null 2>"$err"; }
cases+=(show_json match_json)
run_floor() { LC_ALL=C sort "$work/shuffled" >/dev/null 2>"$err"; }
run_show() { "$ledgpair" show "$work/full" "$account" >/dev/null 2>"$err"; }
run_adds() { "$ledgpair" apply "$work/run" "$account" <"$work/adds.tsv" >/dev/null 2>"$err"; }
run_import() { "$ledgpair" apply "$work/run" "$account" <"$work/import.tsv" >/dev/null 2>"$err"; }
run_report() { "$ledgpair" report "$work/full" "$account" --date 11-30-2026 >/dev/null 2>"$err"; }
run_show_equal() { "$ledgpair" show "$work/equal" "$account" >/dev/null 2>"$err"; }
run_report_equal() { "$ledgpair" report "$work/equal" "$account" --date 11-30-2026 >/dev/null 2>"$err"; }
run_show_ending() { "$ledgpair" show "$work/ending" "$account" >/dev/null 2>"$err"; }
run_report_ending() { "$ledgpair" report "$work/ending" "$account" --date 11-30-2026 >/dev/null 2>"$err"; }
run_show_json() { "$ledgpair" show --json "$work/full" "$account" >/dev/null 2>"$err"; }
run_match_json() { "$ledgpair" match --json "$work/statement" "$account" "$work/statement.csv" >/dev/null 2>"$err"; }
# Peak memory in KiB of one run of a case, into peak_kib (GNU time's %M).
peak_of() {
  ${prepare[$1]}
  /usr/bin/time -f %M -o "$work/peak" env ledgpair="$ledgpair" work="$work" account="$account" err="$err" \
    bash -c "$(declare -f "run_$1"); run_$1" || fail "$1: the command failed"
  peak_kib=$(tail -n 1 "$work/peak")
}

# The bank side's line count as ledgpair show prints it, into bank_count.
count_bank_lines() {
  "$ledgpair" show "$1" "$account" >"$work/shown" 2>"$err" || fail "show $1 failed"
  local line
  bank_count=0
  while IFS= read -r line; do
    case $line in
      "Per Bank") ;;
      "Adjusted Balance:"*) return ;;
      *) bank_count=$((bank_count + 1)) ;;
    esac
  done <"$work/shown"
}

ms() { printf '%d.%d' $(($1 / 1000)) $(($1 % 1000 / 100)); }

# The floor's input: the lines show prints for the full company, both sides,
# shuffled so that sort has real work.
"$ledgpair" show "$work/full" "$account" 2>"$err" | shuf >"$work/shuffled" || fail "show of the full company failed"
floor_lines=$(wc -l <"$work/shuffled")
# The statement rows' floors: the text match works through, the account's
# list lines and the statement file's lines together.
"$ledgpair" show "$work/statement" "$account" >"$work/statement-shown" 2>"$err" || fail "show of the statement company failed"
for f in "${formats[@]}"; do
  cat "$work/statement-shown" "$work/${statement_file[$f]}" | shuf >"$work/statement-shuffled.$f"
done

# Round 0 is the warm-up. Each round times every case once, so a machine that
# gets busier or quieter on the way changes the floor as much as the cases.
declare -A samples
for ((round = 0; round <= runs; round++)); do
  for c in "${cases[@]}"; do
    ${prepare[$c]}
    stamp; start=$stamp_us
    "run_$c" || fail "$c: the command failed"
    stamp
    ((round == 0)) || samples[$c]+="$((stamp_us - start))"$'\n'
  done
done
for company in full equal ending; do
  [[ -s $work/$company/ledgpair.txt ]] || fail "report wrote no ledgpair.txt for the $company company"
done

declare -A median
for c in "${cases[@]}"; do
  mapfile -t sorted < <(printf '%s' "${samples[$c]}" | sort -n)
  median[$c]=${sorted[runs / 2]}
done
for c in floor "${formats[@]/#/floor_}"; do
  ((median[$c] > 0)) || fail "$c took no measurable time"
done
# The JSON forms' memory beside their text forms'.
declare -A peak
[[ -x /usr/bin/time ]] || fail "/usr/bin/time is missing (Debian's time; scripts/setup.sh installs it)"
for c in show show_json match_csv match_json; do
  peak_of "$c"
  peak[$c]=$peak_kib
done

# What the figures mean rests on these counts, taken on runs of their own.
fresh_adds
run_adds || fail "adds: the command failed"
count_bank_lines "$work/run"
adds_after=$bank_count
count_bank_lines "$work/import"
import_before=$bank_count
fresh_import
run_import || fail "import: the command failed"
count_bank_lines "$work/run"
import_after=$bank_count
count_bank_lines "$work/equal"
equal_lines=$bank_count
count_bank_lines "$work/ending"
ending_lines=$bank_count

echo "ledgpair at the module's limits: median of $runs runs after one warm-up ($build)"
printf '%-44s %8s ms\n' "floor: LC_ALL=C sort of $floor_lines shuffled lines" "$(ms "${median[floor]}")"
for f in "${formats[@]}"; do
  printf '%-44s %8s ms\n' "floor, ${format_name[$f]}: sort of $(wc -l <"$work/statement-shuffled.$f") lines" \
    "$(ms "${median[floor_$f]}")"
done
# Goals like 1.5 are compared in hundredths.
within() {  # value, of, goal
  local goal_100
  goal_100=$(awk -v g="$3" 'BEGIN { printf "%d", g * 100 }')
  (($1 * 100 <= goal_100 * $2))
}
for c in "${cases[@]}"; do
  [[ -n ${base[$c]:-} ]] || continue
  us=${median[$c]}
  of=${median[${base[$c]}]}
  ratio=$(((us * 100 + of / 2) / of))
  verdict=met
  what=floor
  [[ ${base[$c]} == floor* ]] || what="of ${base[$c]}"
  if [[ -n ${limit_ms[$c]:-} ]]; then
    ((us <= limit_ms[$c] * 1000)) || verdict=MISSED
    printf '%-44s %8s ms  %3d.%02dx %s  goal under %s ms: %s\n' "${title[$c]}" "$(ms "$us")" \
      $((ratio / 100)) $((ratio % 100)) "$what" "${limit_ms[$c]}" "$verdict"
    continue
  fi
  within "$us" "$of" "${goal[$c]}" || verdict=MISSED
  printf '%-44s %8s ms  %3d.%02dx %s  goal within %sx: %s\n' "${title[$c]}" "$(ms "$us")" \
    $((ratio / 100)) $((ratio % 100)) "$what" "${goal[$c]}" "$verdict"
done
for c in show_json match_json; do
  text=${base[$c]}
  ratio=$(((peak[$c] * 100 + peak[$text] / 2) / peak[$text]))
  verdict=met
  within "${peak[$c]}" "${peak[$text]}" "${goal[$c]}" || verdict=MISSED
  printf '%-44s %8d KiB  %d.%02dx of %s (%d KiB)  goal within %sx: %s\n' "${title[$c]}, peak memory" "${peak[$c]}" \
    $((ratio / 100)) $((ratio % 100)) "$text" "${peak[$text]}" "${goal[$c]}" "$verdict"
done
echo "after the adds the bank side holds $adds_after lines"
echo "the one-key companies show $equal_lines (all equal) and $ending_lines (all ~~~~~~) bank lines"
echo "the import added $((import_after - import_before)) entries (bank side $import_before -> $import_after lines)"
# A difference is said, not failed: the timings were still taken.
full_side=32767
expected_new=$(<"$work/import-new")
((adds_after == full_side)) || echo "cli-bench: note: the adds should have filled the bank side to $full_side lines" >&2
for n in "$equal_lines" "$ending_lines"; do
  ((n == full_side)) || echo "cli-bench: note: a one-key company should show $full_side bank lines" >&2
done
((import_after - import_before == expected_new)) || echo "cli-bench: note: the journal holds $expected_new new checks" >&2
exit 0
