#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Demo: a local HTTPS rate service with a throwaway PKI answers like the bank
# (tools/demo_rates.json), and pelmora-test shows the table it prints.
#
#   tools/demo.sh            builds build/pelmora-test when needed, then runs it
#   PELMORA_TEST_BIN=path tools/demo.sh   runs that executable instead
set -euo pipefail
cd "$(dirname "$0")/.."

binary=${PELMORA_TEST_BIN:-}
if [ -z "$binary" ]; then
    tools/setup.sh base
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >&2
    cmake --build build --target pelmora-test -j"$(nproc)" >&2
    binary=build/pelmora-test
fi

exec python3 -B - "$binary" tools/demo_rates.json <<'EOF'
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, "tests")
from https_server import HttpsServer, json_reply
from pki import Pki

binary, rates = sys.argv[1:3]
with open(rates, "rb") as file:
    body = file.read()
with tempfile.TemporaryDirectory(prefix="pelmora-demo-") as directory:
    pki = Pki(directory)
    with HttpsServer(pki.localhost, json_reply(body)) as server:
        print(f"demo service: {server.origin}, replying with {rates}\n", file=sys.stderr)
        env = {**os.environ, "PELMORA_TEST_ORIGIN": server.origin,
               "PELMORA_TEST_ROOTS": str(pki.root.cert)}
        status = subprocess.run([binary], env=env, timeout=30).returncode
sys.exit(status)
EOF
