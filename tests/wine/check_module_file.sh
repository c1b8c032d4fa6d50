#!/usr/bin/env bash
# The built module as a file, read with the cross toolchain's objdump: a
# 32-bit DLL that imports only Windows' own DLLs (the runtime is linked in)
# and exports exactly one name, RECONCILE, undecorated.
#
#   tests/wine/check_module_file.sh DLL
set -uo pipefail

dll=$1
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
headers=$("$objdump" -p "$dll") || { echo "module file: $objdump cannot read $dll"; exit 1; }
status=0
fail() { echo "    FAIL $1"; status=1; }

format=$("$objdump" -f "$dll" | sed -n 's/.*file format \(.*\)/\1/p')
[ "$format" = "pei-i386" ] || fail "file format: expected pei-i386, got $format"

# Windows' own DLLs, and nothing of the compiler's runtime.
system_dlls='^(KERNEL32|USER32|GDI32|OLEAUT32|ADVAPI32|msvcrt|ntdll|COMCTL32|SHELL32|VERSION)\.dll$'
imports=$(printf '%s\n' "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$imports" ] || fail "no import table found"
while read -r name; do
  [ -z "$name" ] && continue
  printf '%s\n' "$name" | grep -Eiq "$system_dlls" || fail "imports $name, which is not a Windows system DLL"
done <<<"$imports"

# The name table of the export directory: one row per exported name.
exports=$(printf '%s\n' "$headers" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p')
[ "$exports" = "RECONCILE" ] || fail "exports: expected exactly RECONCILE, got $(printf '%s' "$exports" | tr '\n' ' ')"

if [ $status -eq 0 ]; then echo "PASS module file ($(printf '%s' "$imports" | tr '\n' ' '))"; else echo "FAIL module file"; fi
exit $status
