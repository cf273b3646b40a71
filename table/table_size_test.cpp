// SPDX-License-Identifier: MIT
// Tests of the table's byte count: rules and lines at the rule's length, the
// extra bytes of cells, text still to come, and the ceiling at its edge.
#include "table/table_size.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace pelmora::table {
namespace {

constexpr std::uint64_t kMax = TableSize::kMaxBytes;

TEST(TableSizeTest, FitsUpToTheCeilingAndNotBeyond) {
    struct Case {
        const char* name;
        std::uint64_t rules;
        std::uint64_t lines;   // content lines counted
        std::uint64_t beyond;  // extra bytes of each line
        std::uint64_t rule_bytes;
        std::uint64_t text_bytes;  // of lines still to come
        bool fits;
    };
    const Case cases[] = {
        {"empty table", 2, 1, 0, 8, 0, true},
        {"exactly the ceiling in lines", 3, 65533, 0, 65536, 0, true},
        {"one byte more of rule", 3, 65533, 0, 65537, 0, false},
        {"one byte beyond a width too many", 3, 65533, 1, 65536, 0, false},
        {"text to come fills the rest", 2, 0, 0, kMax / 4, kMax / 2, true},
        {"text to come passes it", 2, 0, 0, kMax / 4, kMax / 2 + 1, false},
        {"extra bytes and text together", 2, 2, kMax / 8, kMax / 8, kMax / 4, true},
        {"extra bytes past it on their own", 2, 1, kMax, 3, 0, false},
        {"a rule past it on its own", 2, 0, 0, kMax, 0, false},
        {"a product past 64 bits", 2, 0, 0, std::uint64_t{1} << 63, 0, false},
        {"text past 64 bits with the rest", 2, 1, kMax / 2, 3, UINT64_MAX, false},
    };
    for (const Case& c : cases) {
        TableSize size(c.rules);
        for (std::uint64_t i = 0; i < c.lines; ++i) size.CountLine(c.beyond);
        EXPECT_EQ(size.Fits(c.rule_bytes, c.text_bytes), c.fits) << c.name;
    }
}

TEST(TableSizeTest, LongestLineIsTheRulePlusTheMostExtraBytes) {
    TableSize size(3);
    for (const std::uint64_t beyond : {4u, 9u, 0u}) size.CountLine(beyond);
    EXPECT_EQ(size.LongestLine(20), 29u);
}

}  // namespace
}  // namespace pelmora::table
