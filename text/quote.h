// SPDX-License-Identifier: MIT
// Quoted rendering of arbitrary bytes with backslash escapes, used wherever a
// message shows a value it was given: option values, addresses, JSON bytes.
#pragma once

#include <string>
#include <string_view>

namespace pelmora::text {

// Returns `text` between double quotes. Printable code points stay as they
// are; quotes, backslashes, control and other non-printable code points, and
// bytes that are not valid UTF-8 become escapes with lower-case hex digits.
std::string Quote(std::string_view text);

// `text` with the same escapes for what is not printable, but without
// quotes around it and with quotes and backslashes as they are: for a
// library's message that may hold bytes a server sent.
std::string EscapeUnprintable(std::string_view text);

// One byte between single quotes, escaped (\\xhh) unless it is printable
// ASCII: the byte a JSON syntax error names.
std::string QuoteByte(char c);

}  // namespace pelmora::text
