// SPDX-License-Identifier: MIT
// The static executables load no code of the host: the C library's loader of
// shared objects (name-service modules, character-set converters) is refused.
//
// The link wraps the loader's entry points (-Wl,--wrap, cmd/CMakeLists.txt), so
// every call the C library makes into its loader lands here, and the loader
// itself is left out of the link. A load fails as though the object were not
// installed, which the C library's callers handle; none happens on the tool's
// roads, where names are resolved by c-ares and no character set is converted.
extern "C" {

void* __wrap___libc_dlopen_mode(const char*, int) { return nullptr; }
void* __wrap___libc_dlsym(void*, const char*) { return nullptr; }
int __wrap___libc_dlclose(void*) { return 0; }

}  // extern "C"
