#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Formats the C and C++ sources git lists with .clang-format, in place.
#
#   tools/format.sh            format them
#   tools/format.sh --check    change nothing; list the files that differ and fail if any does
#
# Left as they are: the Unicode tables, which are exactly what
# tools/gen_unicode_tables.py writes, and fuzz/reference/, the frozen decoder
# the fuzz targets compare with.
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
case "${1:-}" in
--check) check=true ;;
"") ;;
*) echo "format.sh: unknown argument '$1' (--check or nothing)" >&2; exit 2 ;;
esac
# Debian 12's clang-format; another version may format differently.
format=clang-format-14
command -v "$format" >/dev/null || { echo "format.sh: $format not found (tools/setup.sh base)" >&2; exit 2; }
mapfile -t sources < <(git ls-files '*.c' '*.cpp' '*.h' |
    grep -v -x -e 'text/case_fold_table.cpp' -e 'text/printable_table.cpp' -e 'text/width_class_table.cpp' |
    grep -v '^fuzz/reference/')
if ! $check; then
    "$format" -i "${sources[@]}"
    exit 0
fi
differ=()
for source in "${sources[@]}"; do
    "$format" "$source" | cmp -s - "$source" || differ+=("$source")
done
[ ${#differ[@]} -eq 0 ] && exit 0
printf 'not formatted by .clang-format (run tools/format.sh): %s\n' "${differ[@]}" >&2
exit 1
