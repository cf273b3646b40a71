#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages a task needs, only those that are missing.
#   tools/setup.sh base   compilers, CMake, GoogleTest, Python, openssl tool, GNU time, clang-format
#   tools/setup.sh armhf  the ARMv7 cross toolchain and user-mode emulation
#   tools/setup.sh aarch64  the AArch64 cross toolchain and user-mode emulation
#   tools/setup.sh bench  Google Benchmark, curl, GNU time, jq and column
#   tools/setup.sh fuzz   clang with its sanitizer and libFuzzer runtimes
#   tools/setup.sh tidy   clang and clang-tidy (tools/tidy.sh)
#   tools/setup.sh release  git (the source archive) and lintian (the packages' check)
set -euo pipefail

declare -A groups=(
    [base]="build-essential cmake pkg-config perl dpkg-dev xz-utils ca-certificates python3 libgtest-dev openssl time clang-format-14"
    [armhf]="g++-arm-linux-gnueabihf qemu-user-static"
    [aarch64]="g++-aarch64-linux-gnu qemu-user-static"
    [bench]="libbenchmark-dev curl time jq bsdextrautils"
    [fuzz]="clang libclang-rt-14-dev"
    [tidy]="clang clang-tidy"
    [release]="git lintian"
)
wanted=()
for group in "${@:-base}"; do
    [ -n "${groups[$group]:-}" ] || { echo "setup.sh: unknown group '$group'" >&2; exit 2; }
    for pkg in ${groups[$group]}; do
        status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
        [ "$status" = installed ] || wanted+=("$pkg")
    done
done
[ ${#wanted[@]} -eq 0 ] && exit 0
echo "setup.sh: installing ${wanted[*]}" >&2
sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get update -qq >&2
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${wanted[@]}" >&2
