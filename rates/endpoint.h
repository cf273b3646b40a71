// SPDX-License-Identifier: MIT
// Where the rate service lives, which roots are trusted and how far. pelmora-test
// links another definition that tests can steer through the environment.
#pragma once

#include <string>

#include "rates/result.h"
#include "rates/trust_store.h"

namespace pelmora {

// Scheme, host and optional port of the rate service, e.g. "https://host".
std::string ServiceOrigin();

// The pool the client verifies against, made by its first request.
Result<TrustStore> TrustedRoots();

// What is compiled in: the service's origin, the root store's constraints
// and the bundle's pool under them.
std::string BuiltInServiceOrigin();
Result<RootConstraints> BuiltInRootConstraints();
Result<TrustStore> BuiltInRoots();

}  // namespace pelmora
