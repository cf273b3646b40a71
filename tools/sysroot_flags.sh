#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints what makes a Debian cross compiler build against the C library of a
# sysroot (tools/deps.sh unpacks the build host's own glibc for the target
# there) instead of the one Debian's cross packages carry.
#
#   tools/sysroot_flags.sh compile COMPILER SYSROOT       flags, one a line
#   tools/sysroot_flags.sh include-path COMPILER SYSROOT  the same directories
#       as a search path for C_INCLUDE_PATH (which, unlike flags, no library
#       records in its build information), to go with -nostdinc
#   tools/sysroot_flags.sh link COMPILER SYSROOT          flags, one a line
#
# Headers: the compiler's own search list (C++ library, compiler headers),
# with the sysroot's C library headers just before the cross packages'
# directory, which then gives only what the sysroot lacks (the kernel's
# headers), and without the build machine's /usr/include; all searched after
# what a build adds with -I and -isystem, as the compiler's own are. Paths in
# the sysroot are recorded as if it were /. Linking: the sysroot's start files
# and libraries before the compiler's. Each flag is one word (-idirafterDIR),
# so that no build tool splits a pair or drops a repeated flag.
set -euo pipefail

usage() { echo "usage: tools/sysroot_flags.sh compile|include-path|link COMPILER SYSROOT" >&2; exit 2; }
[ $# -eq 3 ] || usage
what=$1 compiler=$2 sysroot=$3
triplet=$("$compiler" -dumpmachine)
[ -f "$sysroot/usr/lib/$triplet/libc.a" ] || { echo "sysroot_flags.sh: $sysroot holds no C library for $triplet" >&2; exit 1; }

# The header directories in the order they are searched.
include_dirs() {
    local language=c dir cross_include
    case $compiler in *++) language=c++ ;; esac
    cross_include=$(realpath -m "/usr/$triplet/include")
    "$compiler" -x "$language" -E -v /dev/null 2>&1 >/dev/null |
        sed -n '/^#include <...> search starts here:$/,/^End of search list\.$/{/^ /s/^ //p}' |
        while read -r dir; do
            # The build machine's own headers have no place in a cross build.
            [ "$(realpath -m "$dir")" != /usr/include ] || continue
            [ "$(realpath -m "$dir")" != "$cross_include" ] ||
                printf '%s\n' "$sysroot/usr/include/$triplet" "$sysroot/usr/include"
            printf '%s\n' "$dir"
        done
}

case $what in
compile)
    echo -nostdinc
    include_dirs | sed 's/^/-idirafter/'
    echo "-ffile-prefix-map=$sysroot/=/"
    ;;
include-path) include_dirs | paste -sd: ;;
link)
    printf '%s\n' "--sysroot=$sysroot" "-B$sysroot/usr/lib/$triplet/" "-L$sysroot/usr/lib/$triplet" \
        "-L$sysroot/lib/$triplet"
    ;;
*) usage ;;
esac
