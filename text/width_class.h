// SPDX-License-Identifier: MIT
// Width class of a code point: the generated lookup behind display width.
// The table itself is width_class_table.cpp, written by tools/gen_unicode_tables.py.
#pragma once

#include <cstdint>

namespace pelmora::text {

// The values are the 2-bit codes stored in the generated table.
enum class WidthClass : std::uint8_t {
    kZero = 0,
    kNarrow = 1,
    kWide = 2,
    kAmbiguous = 3,  // narrow, or wide in East Asian mode
};

// Meaningful from U+0080 up; values above U+10FFFF are narrow.
WidthClass WidthClassOf(char32_t cp);

}  // namespace pelmora::text
