# Cross-building pelmora for 64-bit ARM Linux (AArch64) with Debian's cross
# toolchain; OpenSSL, libcurl and zlib come from tools/deps.sh aarch64. Run the
# results with qemu-aarch64-static.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

set(PELMORA_DEPS_TARGET aarch64 CACHE STRING "Target of tools/deps.sh" FORCE)
# GoogleTest is not packaged for this target: the unit tests stay native.
set(PELMORA_UNIT_TESTS OFF CACHE BOOL "Build the GoogleTest unit tests" FORCE)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L /usr/aarch64-linux-gnu)
