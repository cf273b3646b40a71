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
# As root, the suites that need root (names resolved in throwaway roots)
# must run: there a skip of theirs is a failure.
if [ "$(id -u)" = 0 ]; then
    export PELMORA_REQUIRE_ROOT_SUITES=1
fi
ctest --test-dir build --output-on-failure -j"$(nproc)"
# The unit tests once more in a hostile environment, with the same results.
# Nothing but its variables count: the tab-width variables hold values that
# are no width, so that an .editorconfig above the tests' working directories
# (all under build/) gives one, and the override holds a value that is no
# switch, so that a CJK locale outside a modern terminal turns East Asian mode
# on. The table is given its settings, so none of this reaches a unit test.
hostile_editorconfig=build/.editorconfig
trap 'rm -f "$hostile_editorconfig"' EXIT
printf '[*]\ntab_width = 5\n' >"$hostile_editorconfig"
env -i PATH="$PATH" HOME="$HOME" TABWIDTH=+0 TS=-4 VIM_TABSTOP=' 6' LANG=zh_TW.Big5 TERM=vt52 \
    PELMORA_EAST_ASIAN=2 ctest --test-dir build --output-on-failure -j"$(nproc)" -L unit
rm -f "$hostile_editorconfig"
# The micro-benchmarks and the floor peer of bench/compare.sh, built but not
# run, so that they cannot rot.
tools/setup.sh bench
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPELMORA_WERROR=ON -DPELMORA_BENCH=ON -DPELMORA_TESTS=OFF
cmake --build build-bench -j"$(nproc)" --target pelmora-bench floor_peer
# The native release archive, Debian package and source archive, made in a
# scratch directory: the source archive builds the same executable, every
# component of the link has its licence texts and Debian sources, the package
# installs, runs and goes. An unpacked source archive has no history to
# release from.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    release_dir=$(mktemp -d)
    tools/release.sh --dist "$release_dir" native
    tools/release.sh --dist "$release_dir" --check native
    rm -rf "$release_dir"
else
    echo "test.sh: not a git work tree: the release and its check are left out" >&2
fi
# The same suites on a build with AddressSanitizer and UBSan, then each fuzz
# target for 20 seconds from its seed corpus.
fuzz/sanitize.sh
fuzz/run.sh 20
# The process-level suite against the 32-bit and the 64-bit ARM builds, under
# emulation.
tools/test-arm.sh armhf aarch64
