// SPDX-License-Identifier: MIT
// pelmora-test only: PELMORA_TEST_ORIGIN replaces the service's scheme, host
// and port, PELMORA_TEST_ROOTS the bundle, PELMORA_TEST_ROOT_CONSTRAINTS its constraints.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "rates/data/root_bundle.h"
#include "rates/data/root_index.h"
#include "rates/query/endpoint.h"
#include "text/quote.h"

namespace pelmora::rates::query {
namespace {

// The whole file, read without the C++ streams, which the executables leave
// out; nothing when it cannot be read.
std::optional<std::string> ReadFile(const char* path) {
    std::string text;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::array<char, 4096> buffer;
    for (;;) {
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close(fd);
            if (n < 0) return std::nullopt;
            return text;
        }
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
}

// The roots file's text and its index, made as the build makes the
// bundle's: the pool decodes them through the same lookup as the bundle's.
std::string test_roots;
std::vector<data::RootIndexEntry> test_roots_index;

std::string_view TestRoots() { return test_roots; }

errors::Result<transport::RootConstraints> TestRootConstraints(const char* path) {
    const std::string file = "root constraints file " + text::Quote(path);
    std::optional<std::string> text = ReadFile(path);
    if (!text) return errors::Error{"cannot read " + file};
    errors::Result<transport::RootConstraints> constraints = transport::ParseRootConstraints(*text);
    if (!constraints.ok()) return errors::Error{file + ", " + constraints.error().message};
    return constraints;
}

}  // namespace

std::string ServiceOrigin() {
    const char* origin = std::getenv("PELMORA_TEST_ORIGIN");
    return origin != nullptr ? origin : BuiltInServiceOrigin();
}

// An unreadable roots file gives an empty pool, which the client accepts; an
// unreadable or malformed constraints file fails the query.
errors::Result<transport::TrustStore> TrustedRoots() {
    const char* constraints_path = std::getenv("PELMORA_TEST_ROOT_CONSTRAINTS");
    errors::Result<transport::RootConstraints> constraints =
        constraints_path != nullptr ? TestRootConstraints(constraints_path) : BuiltInRootConstraints();
    if (!constraints.ok()) return constraints.error();
    const char* roots_path = std::getenv("PELMORA_TEST_ROOTS");
    if (roots_path == nullptr) {
        return transport::TrustStore::FromIndexedPem(data::RootBundle, data::RootIndex(),
                                                     std::move(constraints.value()));
    }
    test_roots = ReadFile(roots_path).value_or("");
    test_roots_index = transport::IndexPem(test_roots);
    return transport::TrustStore::FromIndexedPem(TestRoots, test_roots_index, std::move(constraints.value()));
}

}  // namespace pelmora::rates::query
