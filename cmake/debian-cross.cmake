# SPDX-License-Identifier: MIT
# What the Linux cross toolchain files share: Debian's cross compiler for
# PELMORA_CROSS_TRIPLET, its sysroot, the libraries tools/deps.sh builds for
# PELMORA_CROSS_DEPS_TARGET, and qemu user emulation (PELMORA_CROSS_QEMU) to
# run what is built. The including file sets those three and the processor.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${PELMORA_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${PELMORA_CROSS_TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${PELMORA_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

set(PELMORA_DEPS_TARGET ${PELMORA_CROSS_DEPS_TARGET} CACHE STRING "Target of tools/deps.sh" FORCE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PELMORA_CROSS_QEMU} -L /usr/${PELMORA_CROSS_TRIPLET})
