// SPDX-License-Identifier: MIT
// Where the rate service lives, which roots are trusted and how far. pelmora-test
// links another definition that tests can steer through the environment.
#pragma once

#include <string>

#include "errors/result.h"
#include "rates/transport/trust_store.h"

namespace pelmora::rates::query {

// Scheme, host and optional port of the rate service, e.g. "https://host".
std::string ServiceOrigin();

// The pool the client verifies against, made by its first request.
errors::Result<transport::TrustStore> TrustedRoots();

// What is compiled in: the service's origin, the root store's constraints
// and the bundle's pool under them.
std::string BuiltInServiceOrigin();
errors::Result<transport::RootConstraints> BuiltInRootConstraints();
errors::Result<transport::TrustStore> BuiltInRoots();

}  // namespace pelmora::rates::query
