// Removal of terminal escape sequences that take no columns on screen:
// control sequences (ESC [ ...) and operating system commands (ESC ] ...).
#pragma once

#include <string>
#include <string_view>

namespace pelmora::width {

// `text` without its CSI and OSC sequences, matched leftmost first and not
// overlapping. Escapes of other kinds and unfinished sequences stay.
std::string DeleteEscapeSequences(std::string_view text);

}  // namespace pelmora::width
