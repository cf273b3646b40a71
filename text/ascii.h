// SPDX-License-Identifier: MIT
// ASCII letter case, for the protocol texts that compare or print letters
// without regard to case (header names, methods, JSON key names).
#pragma once

#include <algorithm>
#include <string_view>

namespace pelmora::text {

constexpr char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr char ToUpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return ToLowerAscii(x) == ToLowerAscii(y); });
}

}  // namespace pelmora::text
