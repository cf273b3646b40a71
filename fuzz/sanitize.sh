#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole test suite (unit tests and process tests) on a build with
# AddressSanitizer and UBSan, dynamically linked, in build-asan/.
set -euo pipefail
cd "$(dirname "$0")/.."

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
tools/setup.sh base
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_STATIC=OFF -DPELMORA_WERROR=ON \
    "-DCMAKE_C_FLAGS=$sanitizers" "-DCMAKE_CXX_FLAGS=$sanitizers" \
    "-DCMAKE_EXE_LINKER_FLAGS=$sanitizers" >/dev/null
cmake --build build-asan -j"$(nproc)"
# A report ends the process with a failure (-fno-sanitize-recover for UBSan)
# and lands on standard error, where the tests see it.
export UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
