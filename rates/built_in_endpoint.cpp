// The service address and root bundle compiled in: what the product uses,
// and what pelmora-test uses when the environment names nothing else.
#include "build_settings.h"
#include "rates/data/root_bundle.h"
#include "rates/data/root_index.h"
#include "rates/endpoint.h"

namespace pelmora {

std::string BuiltInServiceOrigin() { return "https://" + std::string(build_settings::kApiHost); }

Result<TrustStore> BuiltInRoots() {
    const std::string_view bundle = RootBundle();
    if (bundle.empty()) return Error{"out of memory inflating the root certificates"};
    return TrustStore::FromIndexedPem(bundle, RootIndex());
}

}  // namespace pelmora
