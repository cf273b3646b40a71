# SPDX-License-Identifier: MIT
# Cross-building pelmora for FreeBSD on 32-bit ARM (ARMv7, hard float) with
# clang and a FreeBSD sysroot that the user provides:
#   cmake -S . -B build-freebsd -DCMAKE_TOOLCHAIN_FILE=cmake/freebsd-armv7.cmake \
#         -DFREEBSD_SYSROOT=/path/to/sysroot -DPELMORA_DEPS_PREFIX=/path/to/deps
# PELMORA_DEPS_PREFIX must hold static OpenSSL (3.5 or newer), libcurl, c-ares and
# libdeflate built for the same target (and zlib for the tests).
set(CMAKE_SYSTEM_NAME FreeBSD)
set(CMAKE_SYSTEM_PROCESSOR armv7)
set(FREEBSD_TRIPLE armv7-unknown-freebsd14.0-gnueabihf CACHE STRING "clang target triple")
set(FREEBSD_SYSROOT "" CACHE PATH "Root of a FreeBSD/armv7 installation or SDK")
if(NOT FREEBSD_SYSROOT)
  message(FATAL_ERROR "Set FREEBSD_SYSROOT to a FreeBSD/armv7 sysroot")
endif()
set(CMAKE_SYSROOT "${FREEBSD_SYSROOT}")
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${FREEBSD_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${FREEBSD_TRIPLE})
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld")
set(CMAKE_FIND_ROOT_PATH "${FREEBSD_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(PELMORA_UNIT_TESTS OFF CACHE BOOL "Build the GoogleTest unit tests" FORCE)
set(PELMORA_TESTS OFF CACHE BOOL "Build the tests and pelmora-test" FORCE)
