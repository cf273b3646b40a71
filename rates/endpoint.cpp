// SPDX-License-Identifier: MIT
// The compiled-in service address and root bundle of the product.
// Both are build configuration; nothing at run time changes them.
#include "rates/endpoint.h"

namespace pelmora {

std::string ServiceOrigin() { return BuiltInServiceOrigin(); }

Result<TrustStore> TrustedRoots() { return BuiltInRoots(); }

}  // namespace pelmora
