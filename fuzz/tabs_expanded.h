// SPDX-License-Identifier: MIT
// The fuzz targets' own expansion of tabs, the oracle that measuring tabs as
// their spaces must agree with: each tab becomes `tab_width` spaces.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pelmora::fuzz {

inline std::string WithTabsExpanded(std::string_view text, std::size_t tab_width) {
    std::string expanded;
    for (const char c : text) {
        if (c == '\t') {
            expanded.append(tab_width, ' ');
        } else {
            expanded += c;
        }
    }
    return expanded;
}

}  // namespace pelmora::fuzz
