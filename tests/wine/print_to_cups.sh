#!/usr/bin/env bash
# The real printing libraries end to end on a real print spooler: a private
# CUPS server of its own (in a temporary folder, on a socket of its own) with
# three queues, and glhost.exe from the real libraries' folder printing the
# demo company's report through the real window, worked with real keyboard
# and mouse input (tests/wine/print_driver.cpp):
#
#   PDF              a cups-pdf printer: the drawn pages become a PDF, whose
#                    text must be the report's pages as a text printer prints them
#   Text_Only        takes raw text (its name makes it a text-only driver under
#                    Wine): a capture queue, whose file must hold the report
#                    file byte for byte
#   Text_Only_Drawn  the same kind, printed with "Draw the pages" ticked: the
#                    capture must be PostScript of as many pages as the report
#
# Esc and Cancel in the picker print nothing, and a print that went through
# shows no message; the libraries are also called directly (every way out of
# the picker, SpoolText's answers and messages for what it cannot print and
# for a printer taken away under it, the picker with no server and with a
# server of no queue). Last, the server is stopped under a running program:
# printing through the window must then show SpoolText's message, naming the
# printer and the reason. Needs root: cupsd, and cups-pdf's configuration,
# which it reads from /etc/cups only. Prints "N passed, M failed".
#
#   tests/wine/print_to_cups.sh [BUILD_DIR] [--picture FILE] [--message-picture FILE]
#
# With --picture, the Select Printer dialog is also saved as a PNG; with
# --message-picture, SpoolText's message with the server stopped.
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build_arg=""
picture=""
message_picture=""
while [ $# -gt 0 ]; do
  case $1 in
    --picture) picture=$2; shift 2 ;;
    --message-picture) message_picture=$2; shift 2 ;;
    *) build_arg=$1; shift ;;
  esac
done
build=$(cd "${build_arg:-$root/build/win32}" && pwd)
run_dir=$build/run
ledgpair=$root/build/native/cli/ledgpair
passed=0
failed=0

give_up() {
  echo "print to cups: $1"
  echo "$passed passed, $((failed + 1)) failed"
  exit 1
}
check() {  # WHAT, then a command that holds when WHAT does
  local what=$1; shift
  if "$@"; then
    echo "PASS $what"
    passed=$((passed + 1))
  else
    echo "FAIL $what"
    failed=$((failed + 1))
  fi
}

[ "$(id -u)" -eq 0 ] || give_up "cannot run: starting cupsd and writing cups-pdf's configuration in /etc/cups need root (CI runs as root)"
for tool in cupsd lpadmin lpstat pdftotext pdfinfo; do
  command -v "$tool" >/dev/null || give_up "cannot run: $tool is missing (scripts/setup.sh installs cups, printer-driver-cups-pdf and poppler-utils)"
done
cups_pdf_ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
[ -f "$cups_pdf_ppd" ] && [ -x /usr/lib/cups/backend/cups-pdf ] || give_up "cannot run: cups-pdf is missing (scripts/setup.sh installs printer-driver-cups-pdf)"
[ -x "$ledgpair" ] || give_up "cannot run: $ledgpair is not built"
for f in print_driver.exe printing/glhost.exe printing/ledgpair3.dll printing/PRNPICK.DLL printing/TXTSPOOL.DLL; do
  [ -f "$run_dir/$f" ] || give_up "cannot run: $run_dir/$f is not built"
done
source "$root/tests/wine/wine_screen.sh" "$build"
require_wine || give_up "cannot run Wine"
prepare_prefix || give_up "no Wine prefix"

work=$(mktemp -d /tmp/ledgpair-cups.XXXXXX)
chmod 755 "$work"  # the filters run as lp and must reach their scripts
# cups-pdf reads /etc/cups/cups-pdf-NAME.conf for the URI cups-pdf:/NAME: a name of this run's own.
pdf_conf_name=ledgpair-${work##*.}
pdf_conf=/etc/cups/cups-pdf-$pdf_conf_name.conf
cupsd_pid=""
teardown() {
  stop_screen
  if [ -n "$cupsd_pid" ]; then
    kill -TERM "$cupsd_pid" 2>/dev/null
    wait "$cupsd_pid" 2>/dev/null
  fi
  rm -f "$pdf_conf"
  rm -rf "$work"
}
trap teardown EXIT

# The server: its own configuration, spool, state, logs and socket.
mkdir -p "$work"/{etc,spool/tmp,run,cache,log,out}
printf '%s\n' "Listen $work/cups.sock" 'Browsing No' 'WebInterface No' 'DefaultAuthType None' 'LogLevel warn' \
  '<Policy default>' '<Limit All>' 'Order deny,allow' '</Limit>' '</Policy>' >"$work/etc/cupsd.conf"
printf '%s\n' "ServerRoot $work/etc" "RequestRoot $work/spool" "TempDir $work/spool/tmp" "StateDir $work/run" \
  "CacheDir $work/cache" "Printcap $work/run/printcap" "ErrorLog $work/log/error_log" "AccessLog $work/log/access_log" \
  "PageLog $work/log/page_log" 'User lp' 'Group lp' 'FileDevice Yes' >"$work/etc/cups-files.conf"
# Raw text becomes a PDF with the built-in Courier, which pdftotext reads back.
printf '#!/bin/sh\nCHARSET=us-ascii /usr/lib/cups/filter/texttopdf "$@" | /usr/lib/cups/filter/pdftops "$1" "$2" "$3" "$4" "$5"\n' >"$work/text2ps"
# A capture queue's only filter hands the job's bytes on as they came.
printf '#!/bin/sh\nif [ -n "$6" ]; then exec cat "$6"; else exec cat; fi\n' >"$work/capture"
chmod 755 "$work/text2ps" "$work/capture"
sed "s|^\*% cupsFilter:.*|*cupsFilter: \"application/vnd.cups-postscript 0 -\"\n*cupsFilter: \"text/plain 0 $work/text2ps\"|" \
  "$cups_pdf_ppd" >"$work/pdf.ppd"
# The same paper for the capture queues, so Wine's PostScript driver can draw on them.
sed "s|^\*% cupsFilter:.*|*cupsFilter: \"*/* 0 $work/capture\"|" "$cups_pdf_ppd" >"$work/capture.ppd"
printf '%s\n' "Out $work/out" "AnonDirName $work/out" "Spool $work/cups-pdf-spool" "Log $work/log" 'TitlePref 1' 'Label 1' >"$pdf_conf"

cupsd -f -c "$work/etc/cupsd.conf" -s "$work/etc/cups-files.conf" </dev/null >"$work/log/cupsd.out" 2>&1 &
cupsd_pid=$!
export CUPS_SERVER=$work/cups.sock  # Wine's printing reads it too
for _ in $(seq 100); do lpstat -r 2>/dev/null | grep -q 'is running' && break; sleep 0.05; done
lpstat -r 2>/dev/null | grep -q 'is running' || give_up "cupsd did not start: $(cat "$work/log/cupsd.out" "$work/log/error_log" 2>/dev/null)"

# The demo company, with forty more checks so that the report runs to two pages.
company=$work/company
"$ledgpair" demo "$company" >/dev/null || give_up "no demo company"
for i in $(seq 1 40); do printf 'add\tbank\tC%04d\tCheck to supplier %d\t-%d.25\n' "$i" "$i" "$i"; done >"$work/checks.tsv"
"$ledgpair" apply "$company" 1010 "$work/checks.tsv" >/dev/null || give_up "the checks could not be added"
windows() { printf 'Z:%s' "$1" | tr / '\\'; }

start_screen 1024x768x24 || give_up "no Xvfb screen"
driver() {  # the driver's arguments; its output indented
  (cd "$run_dir" && timeout 120 wine print_driver.exe "$@") 2>&1 | tr -d '\r' | sed 's/^/  /'
  return "${PIPESTATUS[0]}"
}
driver_without_server() { CUPS_SERVER=$work/no-server.sock driver "$@"; }
jobs_done() {  # waits until the server has no job left to print
  for _ in $(seq 200); do [ -z "$(lpstat -o 2>/dev/null)" ] && return 0; sleep 0.05; done
  return 1
}
completed() {  # QUEUE: how many of its jobs completed
  lpstat -W completed -o "$1" 2>/dev/null | grep -c "^$1-" || true
}

start=$(date +%s%N)
# The server has no queue yet. Through Win32, Wine answers the same whether
# its CUPS server has no queue or cannot be reached: no printer, no error
# (hosts/prnpick.h), so the picker's message covers both.
echo "-- the picker with no printer to offer"
check "no server: the message and an empty choice" driver_without_server no-printers
check "a server with no queue: the message and an empty choice" driver no-printers

# lpadmin says on stderr that printer drivers are deprecated; it is the queues that matter.
lpadmin -p PDF -v "cups-pdf:/$pdf_conf_name" -P "$work/pdf.ppd" -E 2>/dev/null &&
  lpadmin -p Text_Only -v "file://$work/out/text-only.prn" -P "$work/capture.ppd" -E 2>/dev/null &&
  lpadmin -p Text_Only_Drawn -v "file://$work/out/drawn.prn" -P "$work/capture.ppd" -E 2>/dev/null &&
  lpadmin -d Text_Only || give_up "the queues could not be made: $(tail -n 5 "$work/log/error_log" 2>/dev/null)"

echo "-- the libraries called directly"
check "the picker's answers, SpoolText's refusals and their messages" driver library "Text_Only|CUPS:Text_Only" "PDF|CUPS:PDF" "Text_Only_Drawn|CUPS:Text_Only_Drawn"

echo "-- a printer that goes away while the program runs"
# A raw job (its name makes it a text-only driver): the drawn one meets a
# spooler that does not take it at the end of this script.
printer_gone() {
  lpadmin -p Text_Only_Gone -v "file://$work/out/gone.prn" -P "$work/capture.ppd" -E 2>/dev/null || return 1
  driver gone Text_Only_Gone "$(windows "$work/gone-ready")" "$(windows "$work/gone-done")" &
  local pid=$!
  for _ in $(seq 300); do [ -s "$work/gone-ready" ] && break; kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  lpadmin -x Text_Only_Gone
  touch "$work/gone-done"
  wait "$pid" && [ ! -e "$work/out/gone.prn" ]
}
check "SpoolText's answer and message on a raw printer gone, and no job" printer_gone

# The driver's arguments, with two more when FILE is given: the driver
# holds a window open, writes its rectangle to the first and goes on once
# the second exists; the window is saved as FILE meanwhile.
driver_with_picture() {  # FILE, then the driver's arguments
  local file=$1; shift
  [ -z "$file" ] && { driver "$@"; return; }
  command -v import >/dev/null || { echo "ImageMagick's import is missing (scripts/setup.sh installs it)"; return 1; }
  local ready=$work/picture-ready done=$work/picture-done pid status
  rm -f "$ready" "$done"
  driver "$@" "$(windows "$ready")" "$(windows "$done")" >"$work/picture.out" &
  pid=$!
  for _ in $(seq 300); do [ -s "$ready" ] && break; kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if [ -s "$ready" ]; then
    read -r left top right bottom < <(tr -d '\r' <"$ready")
    mkdir -p "$(dirname "$file")"
    import -display "$DISPLAY" -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage "$file"
    echo "picture: $file"
  fi
  touch "$done"
  wait "$pid"
  status=$?
  cat "$work/picture.out"
  return $status
}

echo "-- the report printed through the window"
check "the window's four print runs, none with a message" driver_with_picture "$picture" \
  session "$(windows "$company")" 11-30-2026 "PDF|CUPS:PDF" "Text_Only|CUPS:Text_Only" "Text_Only_Drawn|CUPS:Text_Only_Drawn"
check "every job printed" jobs_done

# Esc and Cancel made no job, nor did SpoolText's refusals: one job for each choice made.
check "one job on PDF" test "$(completed PDF)" -eq 1
check "one job on Text_Only" test "$(completed Text_Only)" -eq 1
check "one job on Text_Only_Drawn" test "$(completed Text_Only_Drawn)" -eq 1

# The drawn pages' text against the pages a text printer makes of the report
# file (ledgpair view): line by line and column by column, a form feed where a
# page ends, blanks at line ends and blank lines aside. pdftotext -layout
# guesses the columns from the glyphs' widths and is a column off here and
# there; told the pages' character pitch (-fixed), it puts every character in
# its column, after a margin as wide as the page's, which is taken off. The
# box-drawing characters are drawn as lines, not text: blanked in both.
report=$company/ledgpair.txt
box='─│┌┐└┘├┤┬┴┼═║╔╗╚╝╠╣╦╩╬╒╓╕╖╘╙╛╜╞╟╡╢╤╥╧╨╪╫'
normalise() {
  LC_ALL=C.UTF-8 sed -e "s/[$box]/ /g" -e 's/ *$//' | grep -v '^$'
}
without_margin() {  # FILE: every line less the indent all its text lines share
  awk 'NR == FNR { if ($0 != "<page end>" && $0 ~ /[^ ]/) { match($0, /^ */); if (min == "" || RLENGTH < min) min = RLENGTH } next }
       { print ($0 == "<page end>" ? $0 : substr($0, min + 1)) }' "$1" "$1"
}
pages=$(tr -cd '\f' <"$report" | wc -c)
pdf=$(ls "$work"/out/job_*-ledgpair*.pdf 2>/dev/null | head -1)
if [ -n "$pdf" ]; then
  echo "-- $(basename "$pdf"): $(pdfinfo "$pdf" | sed -n 's/^Pages: *//p') pages, $(pdfinfo "$pdf" | sed -n 's/^Page size: *//p')"
  # ledgpair view shows a page's end as a rule of 80 "═"; pdftotext as a form feed.
  "$ledgpair" view "$report" | LC_ALL=C.UTF-8 sed 's/^═\{80\}$/<page end>/' | normalise >"$work/expected.txt"
  # The pitch: the first word's width over its characters (the date, plain ASCII).
  pitch=$(pdftotext -f 1 -l 1 -bbox "$pdf" - |
    awk -F'"' '/<word / { w = $0; sub(/.*">/, "", w); sub(/<\/word>.*/, "", w); printf "%.6f", ($6 - $2) / length(w); exit }')
  pdftotext -fixed "${pitch:-1}" "$pdf" - | sed 's/\f/\n<page end>\n/g' >"$work/printed-raw.txt"
  without_margin "$work/printed-raw.txt" | normalise >"$work/printed.txt"
  check "the PDF's text is the report's pages, every character in its column (pitch $pitch pt)" \
    diff "$work/expected.txt" "$work/printed.txt"
  check "the PDF has the report's $pages pages" test "$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')" = "$pages"
else
  check "a PDF named after ledgpair.txt in $work/out ($(ls "$work/out" | tr '\n' ' '))" false
fi
check "the raw job's bytes are the report file's" cmp "$report" "$work/out/text-only.prn"
drawn_pages=$(grep -c '^%%Page:' "$work/out/drawn.prn" 2>/dev/null || true)
check "the job drawn on a text-only printer is PostScript of $pages pages" \
  test "$(head -c 4 "$work/out/drawn.prn" 2>/dev/null)" = '%!PS' -a "$drawn_pages" = "$pages"

# Last, as it ends the server (and rewrites the report file checked above).
echo "-- the print spooler stopped while the program runs"
spooler_stopped() {
  driver_with_picture "$message_picture" stopped "$(windows "$company")" 11-30-2026 "PDF|CUPS:PDF" \
    "$(windows "$work/stopped-ready")" "$(windows "$work/stopped-go")" &
  local pid=$!
  for _ in $(seq 300); do [ -s "$work/stopped-ready" ] && break; kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -TERM "$cupsd_pid" && wait "$cupsd_pid" 2>/dev/null
  cupsd_pid=""
  touch "$work/stopped-go"
  wait "$pid"
}
check "a print with the server stopped: SpoolText's message names the printer and the reason" spooler_stopped
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
echo "-- the libraries and the window took $((elapsed_ms / 1000)).$(printf %03d $((elapsed_ms % 1000))) s"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
