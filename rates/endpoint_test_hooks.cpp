// pelmora-test only: PELMORA_TEST_ORIGIN replaces the service's scheme, host
// and port, and PELMORA_TEST_ROOTS names a PEM file that replaces the bundle.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "build_settings.h"
#include "rates/data/root_bundle.h"
#include "rates/endpoint.h"

namespace pelmora {

std::string ServiceOrigin() {
    const char* origin = std::getenv("PELMORA_TEST_ORIGIN");
    return origin != nullptr ? origin : "https://" + std::string(build_settings::kApiHost);
}

// An unreadable file gives an empty pool, which the client accepts.
std::string RootBundlePem() {
    const char* path = std::getenv("PELMORA_TEST_ROOTS");
    if (path == nullptr) return std::string(RootBundle());
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace pelmora
