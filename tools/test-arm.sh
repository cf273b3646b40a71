#!/usr/bin/env bash
# Cross-builds pelmora and pelmora-test for 32-bit ARM Linux (ARMv7, hard
# float) and runs the process-level suite against them under qemu-arm-static.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh base arm
cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/armhf-linux.cmake -DCMAKE_BUILD_TYPE=Release
cmake --build build-armhf -j"$(nproc)"
ctest --test-dir build-armhf --output-on-failure -j"$(nproc)"
