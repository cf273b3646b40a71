#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds pelmora and pelmora-test for ARM Linux and runs the unit
# tests and the process-level suite against them under user-mode emulation.
#
#   tools/test-arm.sh [armhf|aarch64]...
#
# armhf is 32-bit ARMv7 hard float (build-armhf/, qemu-arm-static), aarch64 is
# 64-bit ARM (build-aarch64/, qemu-aarch64-static); default both, in that order.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(armhf aarch64)
for target in "${targets[@]}"; do
    case $target in
    armhf | aarch64) ;;
    *) echo "test-arm.sh: unknown target '$target' (armhf or aarch64)" >&2; exit 2 ;;
    esac
done
for target in "${targets[@]}"; do
    tools/setup.sh base "$target"
    # The unit tests on both: sizes and differences are 32-bit arithmetic on
    # one, and the other has the vector code that the first lacks.
    cmake -S . -B "build-$target" -DCMAKE_TOOLCHAIN_FILE="cmake/$target-linux.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DPELMORA_WERROR=ON -DPELMORA_UNIT_TESTS=ON
    cmake --build "build-$target" -j"$(nproc)"
    ctest --test-dir "build-$target" --output-on-failure -j"$(nproc)"
done
