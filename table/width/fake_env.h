// SPDX-License-Identifier: MIT
// Tests only: a fixed environment for the start-up decisions, in place of
// the process's own.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "table/width/env.h"

namespace pelmora::table::width {

using FakeEnv = std::map<std::string, std::string>;

// Looks names up in `vars`, which must outlive the lookup.
inline EnvLookup LookupIn(const FakeEnv& vars) {
    return [&vars](const char* name) -> std::string_view {
        const auto it = vars.find(name);
        return it == vars.end() ? std::string_view() : std::string_view(it->second);
    };
}

}  // namespace pelmora::table::width
