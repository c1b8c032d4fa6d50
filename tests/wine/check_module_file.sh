#!/usr/bin/env bash
# A built DLL as a file, read with the cross toolchain's objdump: 32-bit,
# importing only Windows' own DLLs (the runtime is linked in) and exporting
# exactly one name, undecorated: RECONCILE for the module, or the name given.
#
#   tests/wine/check_module_file.sh DLL [EXPORT]
set -uo pipefail

dll=$1
export_name=${2:-RECONCILE}
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
headers=$("$objdump" -p "$dll") || { echo "module file: $objdump cannot read $dll"; exit 1; }
status=0
fail() { echo "    FAIL $1"; status=1; }

format=$("$objdump" -f "$dll" | sed -n 's/.*file format \(.*\)/\1/p')
[ "$format" = "pei-i386" ] || fail "file format: expected pei-i386, got $format"

# Windows' own DLLs, and nothing of the compiler's runtime.
system_dlls='^(KERNEL32|USER32|GDI32|OLEAUT32|ADVAPI32|msvcrt|ntdll|COMCTL32|SHELL32|VERSION)\.dll$|^WINSPOOL\.DRV$'
imports=$(printf '%s\n' "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$imports" ] || fail "no import table found"
while read -r name; do
  [ -z "$name" ] && continue
  printf '%s\n' "$name" | grep -Eiq "$system_dlls" || fail "imports $name, which is not a Windows system DLL"
done <<<"$imports"

# The name table of the export directory: one row per exported name.
exports=$(printf '%s\n' "$headers" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p')
[ "$exports" = "$export_name" ] || fail "exports: expected exactly $export_name, got $(printf '%s' "$exports" | tr '\n' ' ')"

if [ $status -eq 0 ]; then echo "PASS $(basename "$dll") as a file ($(printf '%s' "$imports" | tr '\n' ' '))"; else echo "FAIL $(basename "$dll") as a file"; fi
exit $status
