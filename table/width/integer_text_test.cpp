// SPDX-License-Identifier: MIT
// Tests of strict integer parsing for tab-width settings, including the
// saturation at both ends of the 32-bit range.
#include "table/width/integer_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace pelmora::table::width {
namespace {

TEST(ParseIntegerText, AcceptsSignAndDigitsOnly) {
    // Only one sign is taken off, so the second minus of "--1" fails the digit test. Blanks are
    // not trimmed here; that is left to the caller.
    for (const char* text : {"", "+", "-", " 4", "4 ", "4x", "0x10", "1e3", "--1", "\xef\xbc\x94"}) {
        EXPECT_FALSE(ParseIntegerText(text).has_value()) << text;
    }
}

TEST(ParseIntegerText, SaturatesBeyondTheInt32Range) {
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        const char* text;
        std::int32_t value;
        bool out_of_range;
    };
    // The parser caps the magnitude at 2147483649, two above the maximum. That leaves room for
    // 2147483648, valid when negative, and makes -2147483649 and anything longer land on the same
    // out-of-range value.
    const Case cases[] = {
        {"7", 7, false},
        {"+7", 7, false},
        {"-0", 0, false},
        {"0004", 4, false},
        {"2147483647", kMax, false},
        {"2147483648", kMax, true},
        {"99999999999999999999999", kMax, true},
        {"-2147483648", kMin, false},
        {"-2147483649", kMin, true},
        {"-99999999999999999999999", kMin, true},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseIntegerText(c.text);
        // ASSERT leaves the test here on failure, since the next lines dereference the result.
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(parsed->value, c.value) << c.text;
        EXPECT_EQ(parsed->out_of_range, c.out_of_range) << c.text;
    }
}

}  // namespace
}  // namespace pelmora::table::width
