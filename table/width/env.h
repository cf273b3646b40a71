// SPDX-License-Identifier: MIT
// Environment lookup as a parameter, so start-up decisions can be tested
// without touching the process environment.
#pragma once

#include <functional>
#include <string_view>

namespace pelmora::table::width {

// Value of the named variable; empty when it is unset.
using EnvLookup = std::function<std::string_view(const char* name)>;

// The process environment.
std::string_view ProcessEnv(const char* name);

}  // namespace pelmora::table::width
