#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sizes of the built executables and what takes the room in them, so that a
# change that grows pelmora is seen.
#
#   bench/size.sh [-n N] [-w MEMBER] [BUILD_DIR...]
#
# For each build directory (default: build, build-armhf, build-aarch64, those
# that hold a pelmora) it prints the size of the stripped executable against
# its architecture's target (target_bytes below), then
# links it once more without stripping and with a link map (the directory's
# own link command, so nothing in the build changes) and prints:
#   - the bytes each library contributes (libcrypto.a, libstdc++.a, ...),
#   - the N largest archive members and object files (default 15),
#   - the N largest symbols (nm --size-sort on the unstripped copy),
#   - whether the link keeps a way to run code of the host: a loader of
#     shared objects, the name-service switch, a thread (tools/check_link_map.py).
# -w MEMBER (e.g. -w locale-inst.o) shows the chain of references that made
# the link take that archive member, down to one of pelmora's own objects.
set -euo pipefail
cd "$(dirname "$0")/.."

top=15
why=()
while getopts n:w: opt; do
    case $opt in
    n) top=$OPTARG ;;
    w) why+=("$OPTARG") ;;
    *) echo "usage: bench/size.sh [-n N] [-w MEMBER] [BUILD_DIR...]" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
dirs=("$@")
[ ${#dirs[@]} -gt 0 ] || dirs=(build build-armhf build-aarch64)

# The largest stripped executable allowed per architecture (ELF e_machine):
# x86-64 and 32-bit ARM; AArch64 has no target of its own.
declare -A target_bytes=([62]=4000000 [40]=2500000)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for dir in "${dirs[@]}"; do
    exe=$dir/pelmora
    [ -f "$exe" ] || continue
    linkdir=$dir/cmd
    linktxt=$linkdir/CMakeFiles/pelmora.dir/link.txt
    bytes=$(stat -c %s "$exe")
    machine=$(od -An -tu2 -j18 -N2 "$exe" | tr -d ' ')
    verdict=
    if [ -n "${target_bytes[$machine]:-}" ]; then
        verdict="; target at most ${target_bytes[$machine]}: holds"
        [ "$bytes" -le "${target_bytes[$machine]}" ] || verdict="; target at most ${target_bytes[$machine]}: MISSED"
    fi
    printf '== %s: %s bytes (stripped)%s\n' "$exe" "$bytes" "$verdict"
    if [ ! -f "$linktxt" ]; then
        echo "   (no link command in $linktxt: contributors not shown)"
        continue
    fi
    # The same link, unstripped, with a map, into the scratch directory.
    name=$(echo "$dir" | tr / _)
    out=$scratch/$name
    cmd=$(sed -e 's/ -s / /' -e 's/ -s$//' "$linktxt")
    read -r -a words <<<"$cmd"
    for i in "${!words[@]}"; do
        if [ "${words[$i]}" = -o ]; then words[i + 1]=$out; fi
    done
    (cd "$linkdir" && "${words[@]}" "-Wl,-Map=$out.map" 2>/dev/null)
    printf '   host code: %s\n' "$(tools/check_link_map.py "$out.map" | sed 's/^[^:]*: //' || true)"
    nm_tool=nm
    compiler=${words[0]}
    case $compiler in *-g++ | *-gcc) [ ! -x "$(command -v "${compiler%-*}-nm")" ] || nm_tool=${compiler%-*}-nm ;; esac
    printf '   unstripped %s bytes; text+data by library:\n' "$(stat -c %s "$out")"
    python3 - "$out.map" "$top" "${why[@]}" <<'EOF'
import collections
import os
import re
import sys

map_path, top, why = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
lines = open(map_path, errors="replace").read().splitlines()

# "Archive member included to satisfy reference by file (symbol)"
included = {}
i = 0
while i < len(lines) and not lines[i].startswith("Archive member included"):
    i += 1
i += 1
while i < len(lines) and not lines[i].startswith(("Discarded input sections", "Memory Configuration", "Allocating common")):
    line = lines[i]
    if line and not line[0].isspace():
        same = re.match(r"^(\S+)\s{2,}(\S.*)$", line)
        if same:
            included[same.group(1)] = same.group(2)
        elif i + 1 < len(lines) and lines[i + 1].strip():
            included[line.strip()] = lines[i + 1].strip()
            i += 1
    i += 1

def short(path):
    m = re.match(r"(.*/)?([^/(]+)(\((.*)\))?$", path)
    if not m:
        return path
    return f"{m.group(2)}({m.group(4)})" if m.group(4) else m.group(2)

def library(path):
    m = re.match(r"(.*/)?([^/(]+\.a)\(", path)
    if m:
        return m.group(2)
    return "pelmora objects" if "CMakeFiles" in path else os.path.basename(path)

# Input sections in the memory map that take room in the file.
start = next(i for i, l in enumerate(lines) if l.startswith("Linker script and memory map"))
size_of = collections.Counter()
pending = None
keep = re.compile(r"^ (\.(text|rodata|data|init_array|fini_array|eh_frame|gcc_except_table|tdata|data\.rel\.ro|init|fini|ARM\.exidx|ARM\.extab)[^ ]*|__libc_[^ ]*)")
entry = re.compile(r"^\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$")
for line in lines[start:]:
    m = keep.match(line)
    if m:
        rest = line[len(m.group(0)):]
        e = entry.match(rest)
        if e:
            size_of[e.group(2)] += int(e.group(1), 16)
            pending = None
        elif not rest.strip():
            pending = True
        continue
    if pending:
        e = entry.match(line)
        if e:
            size_of[e.group(2)] += int(e.group(1), 16)
        pending = None

by_lib = collections.Counter()
for path, size in size_of.items():
    by_lib[library(path)] += size
for lib, size in by_lib.most_common():
    if size >= 1000:
        print(f"   {size:>10,}  {lib}")
print(f"   largest members and objects:")
for path, size in size_of.most_common(top):
    print(f"   {size:>10,}  {short(path)}")

for wanted in why:
    print(f"   why {wanted}:")
    member = next((m for m in included if short(m).endswith(f"({wanted})") or short(m) == wanted), None)
    if member is None:
        print("      not in the link")
        continue
    seen = set()
    while member in included and member not in seen:
        seen.add(member)
        by = included[member]
        m = re.match(r"(.*?) \((.*)\)$", by)
        ref, symbol = (m.group(1), m.group(2)) if m else (by, "?")
        print(f"      {short(member)} <- {short(ref)} ({symbol})")
        member = ref
EOF
    echo "   largest symbols:"
    "$nm_tool" --size-sort --reverse-sort --radix=d -C "$out" | sed -n "1,${top}p" |
        awk '{ size = $1 + 0; $1 = ""; sub(/^ /, ""); printf "   %10d  %s\n", size, $0 }'
done
