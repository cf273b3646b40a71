#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs clang-tidy with the checks of .clang-tidy over every C and C++ source
# git lists (the fuzz targets and benchmarks included); any finding fails.
#
#   tools/tidy.sh [PATTERN...]     only the sources whose path matches a grep -E PATTERN
#
# The compile commands come from build-tidy/, configured (not built) with clang.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh base bench tidy
CC=clang CXX=clang++ cmake -S . -B build-tidy -DCMAKE_BUILD_TYPE=Release \
    -DPELMORA_FUZZ=ON -DPELMORA_BENCH=ON >/dev/null
# trust_store.cpp is left out: clang 14 cannot instantiate std::ranges::equal_range
# of GCC 12's standard library, which the executables are built with.
mapfile -t sources < <(git ls-files '*.c' '*.cpp' | grep -vx 'rates/transport/trust_store.cpp' |
    grep -E "$(IFS='|'; echo "${*:-.}")")
[ ${#sources[@]} -gt 0 ] || { echo "tidy.sh: no source matches $*" >&2; exit 2; }
# run-clang-tidy takes patterns of the paths in the compile commands.
patterns=()
for source in "${sources[@]}"; do patterns+=("^$PWD/$source\$"); done
run-clang-tidy -p build-tidy -quiet -j "$(nproc)" "${patterns[@]}"
