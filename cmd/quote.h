// Double-quoted rendering of arbitrary bytes with backslash escapes, used
// when an option value is echoed back in an error message.
#pragma once

#include <string>
#include <string_view>

namespace pelmora {

// Returns `text` between double quotes. Printable code points stay as they
// are; quotes, backslashes, control and other non-printable code points, and
// bytes that are not valid UTF-8 become escapes with lower-case hex digits.
std::string Quote(std::string_view text);

}  // namespace pelmora
