// SPDX-License-Identifier: MIT
// pelmora-test only: PELMORA_TEST_ORIGIN replaces the service's scheme, host
// and port, and PELMORA_TEST_ROOTS names a PEM file that replaces the bundle.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "rates/endpoint.h"

namespace pelmora {
namespace {

// The whole file, read without the C++ streams, which the executables leave
// out; an unreadable file reads as empty.
std::string ReadFile(const char* path) {
    std::string text;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    std::array<char, 4096> buffer;
    for (;;) {
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) text.clear();
        if (n <= 0) break;
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    close(fd);
    return text;
}

}  // namespace

std::string ServiceOrigin() {
    const char* origin = std::getenv("PELMORA_TEST_ORIGIN");
    return origin != nullptr ? origin : BuiltInServiceOrigin();
}

// A file's roots are all decoded at once; an unreadable file gives an empty
// pool, which the client accepts.
Result<TrustStore> TrustedRoots() {
    const char* path = std::getenv("PELMORA_TEST_ROOTS");
    if (path == nullptr) return BuiltInRoots();
    return TrustStore::FromPem(ReadFile(path));
}

}  // namespace pelmora
