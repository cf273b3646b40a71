# Cross-building pelmora for 32-bit ARM Linux (ARMv7, hard float) with
# Debian's cross toolchain; OpenSSL, libcurl and zlib come from
# tools/deps.sh armhf. Run the results with qemu-arm-static.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

set(PELMORA_DEPS_TARGET armhf CACHE STRING "Target of tools/deps.sh" FORCE)
# GoogleTest is not packaged for this target: the unit tests stay native.
set(PELMORA_UNIT_TESTS OFF CACHE BOOL "Build the GoogleTest unit tests" FORCE)
# 64-bit time_t, so that time stamps stay right after 2038.
add_compile_definitions(_TIME_BITS=64 _FILE_OFFSET_BITS=64)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm-static -L /usr/arm-linux-gnueabihf)
