#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up cost (bench/startup.py): `pelmora -author` beside a static do-nothing program, and a
# query failing at once with the compiled-in bundle beside one with a one-root file.
#
#   bench/startup.sh [RUNS]     paired runs per comparison, default 300
#
# PELMORA_BIN and PELMORA_TEST_BIN name the executables (default build/pelmora
# and build/pelmora-test, built or brought up to date first); BENCH_OUT keeps
# the do-nothing program, the one-root file and the summary (default: a fresh
# temporary directory). Instructions are counted when valgrind is installed.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh base
product=${PELMORA_BIN:-}
test_build=${PELMORA_TEST_BIN:-}
if [ -z "$product" ] || [ -z "$test_build" ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >&2
    cmake --build build --target pelmora pelmora-test -j2 >&2
    product=${product:-build/pelmora}
    test_build=${test_build:-build/pelmora-test}
fi
out=${BENCH_OUT:-$(mktemp -d -t pelmora-startup-XXXXXX)}
mkdir -p "$out"

# The peer: as static as pelmora, and doing nothing.
printf 'int main(void) { return 0; }\n' >"$out/nothing.c"
cc -O2 -static -s -o "$out/nothing" "$out/nothing.c"
# One self-signed root, the whole roots file of the peer query.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout /dev/null \
    -subj "/CN=Pelmora start-up bench root" -days 1 -out "$out/one-root.pem" 2>/dev/null

python3 -B bench/startup.py "${1:-300}" "$out/nothing" "$(realpath "$product")" \
    "$(realpath "$test_build")" "$out/one-root.pem" | tee "$out/summary.txt"
echo "startup.sh: results in $out" >&2
