// SPDX-License-Identifier: MIT
// Removal of terminal escape sequences that take no columns on screen:
// control sequences (ESC [ ...) and operating system commands (ESC ] ...).
#pragma once

#include <string>
#include <string_view>

namespace pelmora::table::width {

// How a tab in a control sequence is read: as itself, which ends the
// sequence unfinished, or as the spaces it will be expanded to, which are
// intermediate bytes. A table measures its texts before their tabs are
// expanded, as they will be written.
enum class TabInSequence { kTab, kSpaces };

// `text` without its CSI and OSC sequences, matched leftmost first and not
// overlapping. Escapes of other kinds and unfinished sequences stay.
std::string DeleteEscapeSequences(std::string_view text, TabInSequence tab = TabInSequence::kTab);

}  // namespace pelmora::table::width
