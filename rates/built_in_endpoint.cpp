// SPDX-License-Identifier: MIT
// The service address and root bundle compiled in: what the product uses,
// and what pelmora-test uses when the environment names nothing else.
#include "build_settings.h"
#include "rates/data/root_bundle.h"
#include "rates/data/root_index.h"
#include "rates/endpoint.h"

namespace pelmora {

std::string BuiltInServiceOrigin() { return "https://" + std::string(build_settings::kApiHost); }

Result<TrustStore> BuiltInRoots() { return TrustStore::FromIndexedPem(RootBundle, RootIndex()); }

}  // namespace pelmora
