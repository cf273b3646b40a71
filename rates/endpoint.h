// Where the rate service lives and which roots are trusted. pelmora-test
// links another definition that tests can steer through the environment.
#pragma once

#include <string>

namespace pelmora {

// Scheme, host and optional port of the rate service, e.g. "https://host".
std::string ServiceOrigin();

// The PEM text the trust store is built from.
std::string RootBundlePem();

}  // namespace pelmora
