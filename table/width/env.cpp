// SPDX-License-Identifier: MIT
// Reads variables of the process environment for the start-up decisions.
// Unset and empty variables look the same to every caller.
#include "table/width/env.h"

#include <cstdlib>

namespace pelmora::table::width {

std::string_view ProcessEnv(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

}  // namespace pelmora::table::width
