// SPDX-License-Identifier: MIT
// Which code points quoted text shows as they are.
// Generated data (printable_table.cpp) from the committed Unicode files.
#pragma once

namespace pelmora::text {

// True for letters, marks, numbers, punctuation and symbols (General
// Category L*, M*, N*, P*, S*) and for the ASCII space.
bool IsPrintable(char32_t c);

}  // namespace pelmora::text
