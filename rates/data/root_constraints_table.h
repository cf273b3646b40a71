// SPDX-License-Identifier: MIT
// The root store's constraints on roots of the compiled-in bundle, as the text
// of root_constraints.txt, compiled in at build time.
#pragma once

#include <string_view>

namespace pelmora::rates::data {

// The table's text, in the form ParseRootConstraints reads.
std::string_view RootConstraintsTable();

}  // namespace pelmora::rates::data
