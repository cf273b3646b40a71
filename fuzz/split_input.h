// SPDX-License-Identifier: MIT
// Fuzz inputs that stand for several texts: the bytes between NULs, in order,
// shared by the targets that take more than one text.
#pragma once

#include <string_view>
#include <vector>

namespace pelmora::fuzz {

// At least one text: an input without NUL is one text, "a\0" is "a" and "".
inline std::vector<std::string_view> SplitAtNul(std::string_view input) {
    std::vector<std::string_view> texts;
    for (std::size_t start = 0;;) {
        const std::size_t end = input.find('\0', start);
        texts.push_back(input.substr(start, end - start));
        if (end == std::string_view::npos) return texts;
        start = end + 1;
    }
}

}  // namespace pelmora::fuzz
