#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds pelmora (once, then incrementally) and runs it with the arguments
# given, e.g. ./run.sh -author. The executable stays at build/pelmora.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh base
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >&2
cmake --build build --target pelmora -j"$(nproc)" >&2
exec build/pelmora "$@"
