# SPDX-License-Identifier: MIT
# Cross-building pelmora for 32-bit ARM Linux (ARMv7, hard float) with
# Debian's cross toolchain; OpenSSL, libcurl, c-ares, zlib and the C library
# come from tools/deps.sh armhf. Run the results with qemu-arm-static.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(PELMORA_CROSS_TRIPLET arm-linux-gnueabihf)
set(PELMORA_CROSS_DEPS_TARGET armhf)
set(PELMORA_CROSS_QEMU qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
# 64-bit time_t, so that time stamps stay right after 2038.
add_compile_definitions(_TIME_BITS=64 _FILE_OFFSET_BITS=64)
