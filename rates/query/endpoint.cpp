// SPDX-License-Identifier: MIT
// The compiled-in service address and root bundle of the product.
// Both are build configuration; nothing at run time changes them.
#include "rates/query/endpoint.h"

namespace pelmora::rates::query {

std::string ServiceOrigin() { return BuiltInServiceOrigin(); }

errors::Result<transport::TrustStore> TrustedRoots() { return BuiltInRoots(); }

}  // namespace pelmora::rates::query
