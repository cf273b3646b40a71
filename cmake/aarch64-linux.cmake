# SPDX-License-Identifier: MIT
# Cross-building pelmora for 64-bit ARM Linux (AArch64) with Debian's cross
# toolchain; OpenSSL, libcurl, c-ares, zlib and the C library come from
# tools/deps.sh aarch64. Run the results with qemu-aarch64-static.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(PELMORA_CROSS_TRIPLET aarch64-linux-gnu)
set(PELMORA_CROSS_DEPS_TARGET aarch64)
set(PELMORA_CROSS_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
