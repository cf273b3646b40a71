// SPDX-License-Identifier: MIT
// Strict parsing of integer settings: an optional sign and decimal digits,
// nothing else, with values beyond the 32-bit range pinned to its ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pelmora::table::width {

struct IntegerText {
    std::int32_t value;  // the nearest end of the range when out_of_range
    bool out_of_range;
};

// Nothing for empty text, blanks, or anything but [+-]digits.
std::optional<IntegerText> ParseIntegerText(std::string_view text);

}  // namespace pelmora::table::width
