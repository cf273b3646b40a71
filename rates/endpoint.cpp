// The compiled-in service address and root bundle of the product.
// Both are build configuration; nothing at run time changes them.
#include "rates/endpoint.h"

#include "build_settings.h"
#include "rates/data/root_bundle.h"
#include "rates/data/root_index.h"

namespace pelmora {

std::string ServiceOrigin() { return "https://" + std::string(build_settings::kApiHost); }

Result<TrustStore> TrustedRoots() { return TrustStore::FromIndexedPem(RootBundle(), RootIndex()); }

}  // namespace pelmora
