#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything and runs every test: unit tests and the process-level
# suite against local HTTPS servers, natively, under AddressSanitizer and
# UBSan, and for 32-bit and 64-bit ARM under emulation, plus a short run of
# each fuzz target, and the native release as a distributor gets it. The
# executable stays at build/pelmora.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh base
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPELMORA_WERROR=ON
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
# The native release archive, Debian package and source archive: the source
# archive builds the same executable, every component of the link has its
# licence texts and Debian sources, the package installs, runs and goes.
tools/release.sh native
tools/release.sh --check native
# The same suites on a build with AddressSanitizer and UBSan, then each fuzz
# target for 20 seconds from its seed corpus.
fuzz/sanitize.sh
fuzz/run.sh 20
# The process-level suite against the 32-bit and the 64-bit ARM builds, under
# emulation.
tools/test-arm.sh armhf aarch64
