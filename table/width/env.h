// SPDX-License-Identifier: MIT
// Environment lookup as a parameter: the decisions made from variables read
// them through one, the entry's from the process environment, the tests' from
// a fixed map.
#pragma once

#include <functional>
#include <string_view>

namespace pelmora::table::width {

// Value of the named variable; empty when it is unset.
using EnvLookup = std::function<std::string_view(const char* name)>;

}  // namespace pelmora::table::width
