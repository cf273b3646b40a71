// SPDX-License-Identifier: MIT
// The about block that -author prints: the tool's name and the maker's
// contact details, which are set when the tool is built.
#pragma once

#include <string>

namespace pelmora::cmd {

// The six lines of the about block, each ended by a line feed.
std::string AboutBlock();

// Writes the about block to standard output.
void AuthorInformation();

}  // namespace pelmora::cmd
