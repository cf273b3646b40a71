#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Links a build directory's pelmora once more, unstripped and with a link
# map, using the directory's own link command, so that nothing in the build
# changes: what the executable is made of, for bench/size.sh and
# tools/release.sh.
#
#   tools/link_map.sh BUILD_DIR OUTPUT
#
# Writes the executable OUTPUT and its map OUTPUT.map; fails if the directory
# holds no link command.
set -euo pipefail
dir=$1 out=$(realpath -m "$2")
linkdir=$dir/cmd
linktxt=$linkdir/CMakeFiles/pelmora.dir/link.txt
[ -f "$linktxt" ] || { echo "link_map.sh: no link command in $linktxt" >&2; exit 1; }
cmd=$(sed -e 's/ -s / /' -e 's/ -s$//' "$linktxt")
read -r -a words <<<"$cmd"
for i in "${!words[@]}"; do
    if [ "${words[$i]}" = -o ]; then words[i + 1]=$out; fi
done
# The link's warnings (glibc's about getaddrinfo in a static program) were
# shown when the build linked the same command.
(cd "$linkdir" && "${words[@]}" "-Wl,-Map=$out.map" 2>/dev/null)
