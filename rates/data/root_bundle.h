// The compiled-in root certificate bundle, byte for byte as published.
// Its bytes are generated at build time from a checksum-verified input.
#pragma once

#include <string_view>

namespace pelmora {

std::string_view RootBundle();

}  // namespace pelmora
