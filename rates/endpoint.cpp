// The compiled-in service address and root bundle of the product.
// Both are build configuration; nothing at run time changes them.
#include "rates/endpoint.h"

#include "build_settings.h"
#include "rates/data/root_bundle.h"

namespace pelmora {

std::string ServiceOrigin() { return "https://" + std::string(build_settings::kApiHost); }

std::string RootBundlePem() { return std::string(RootBundle()); }

}  // namespace pelmora
