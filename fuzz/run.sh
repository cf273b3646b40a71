#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang, AddressSanitizer and UBSan in
# build-fuzz/, then fuzzes each for a while, starting from its seed corpus.
#
#   fuzz/run.sh [SECONDS] [TARGET...]
#
# SECONDS per target, default 60; TARGET among decode, records, width,
# options, editorconfig, table, reply_framing and inflate, default all. FUZZ_RUNS=N also stops each target
# after N executions, whichever comes first. New inputs go to build-fuzz/corpus/,
# never to the committed seeds in fuzz/corpus/; a finding is written to
# build-fuzz/findings/ and ends the run with a non-zero status.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(decode records width options editorconfig table reply_framing inflate)
sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"

tools/setup.sh base fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPELMORA_FUZZ=ON -DPELMORA_TESTS=OFF \
    "-DCMAKE_C_FLAGS=$sanitizers" "-DCMAKE_CXX_FLAGS=$sanitizers" >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

mkdir -p build-fuzz/findings
for target in "${targets[@]}"; do
    corpus=build-fuzz/corpus/$target
    mkdir -p "$corpus"
    echo "fuzz/run.sh: fuzz_$target for $seconds s" >&2
    "build-fuzz/fuzz_$target" -max_total_time="$seconds" -runs="${FUZZ_RUNS:--1}" \
        -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$target-" \
        "$corpus" "fuzz/corpus/$target"
done
