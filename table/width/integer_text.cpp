// SPDX-License-Identifier: MIT
// Parses the integer values of tab-width variables and .editorconfig keys.
// Any number of digits is accepted; the value saturates instead of overflowing.
#include "table/width/integer_text.h"

#include <algorithm>
#include <limits>

namespace pelmora::table::width {

std::optional<IntegerText> ParseIntegerText(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // Two past the int32 maximum still tells every out-of-range value apart,
    // the most negative one included.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 2;
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = std::min(magnitude * 10 + (c - '0'), kLimit);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    if (value > kMax) return IntegerText{static_cast<std::int32_t>(kMax), true};
    if (value < kMin) return IntegerText{static_cast<std::int32_t>(kMin), true};
    return IntegerText{static_cast<std::int32_t>(value), false};
}

}  // namespace pelmora::table::width
