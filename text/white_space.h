// SPDX-License-Identifier: MIT
// Unicode White_Space, and trimming by it: header labels and .editorconfig
// lines lose leading and trailing white space of any script.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/utf8.h"

namespace pelmora::text {

constexpr bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// `s` without its leading and trailing White_Space; bytes that are not UTF-8
// are not white space.
inline std::string_view TrimWhiteSpace(std::string_view s) {
    std::size_t begin = std::string_view::npos;
    std::size_t end = 0;
    for (std::size_t i = 0; i < s.size();) {
        const DecodedRune decoded = DecodeRune(s, i);
        if (!IsWhiteSpace(decoded.rune)) {
            if (begin == std::string_view::npos) begin = i;
            end = i + decoded.size;
        }
        i += decoded.size;
    }
    if (begin == std::string_view::npos) return {};
    return s.substr(begin, end - begin);
}

}  // namespace pelmora::text
