// SPDX-License-Identifier: MIT
// Tests of column widths: the widest cell line of each column, header and
// rows alike, plus the two pads, measured in terminal columns.
#include "table/column_widths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "table/width/unasked_tab_width.h"
#include "table/width/width.h"

namespace pelmora::table {
namespace {

using Widths = std::vector<std::uint64_t>;

// Fits one line of cells without tabs, measured as the table measures them.
void FitLine(ColumnWidths& widths, const std::vector<std::string_view>& line) {
    width::UnaskedTabWidth no_tab;
    for (std::size_t i = 0; i < line.size(); ++i) widths.Fit(i, width::DisplayWidth(line[i], {{}, no_tab}));
}

const std::vector<std::string_view> kHeader = {
    "币种", "缩写", "现汇买入价", "现钞买入价", "现汇卖出价", "现钞卖出价", "发布时间",
};

TEST(ColumnWidthsTest, HeaderAloneSetsTheWidths) {
    ColumnWidths widths(7);
    FitLine(widths, kHeader);
    EXPECT_EQ(widths.widths(), (Widths{6, 6, 12, 12, 12, 12, 10}));
}

TEST(ColumnWidthsTest, WiderRowCellsWidenTheirColumnsOnly) {
    ColumnWidths widths(7);
    FitLine(widths, kHeader);
    FitLine(widths, {"美元", "USD", "711.49", "705.71", "714.36", "714.36", "2025-11-04 09:30:00"});
    EXPECT_EQ(widths.widths(), (Widths{6, 6, 12, 12, 12, 12, 21}));
}

TEST(ColumnWidthsTest, EmptyAndMissingCellsCountOnlyTheirPads) {
    ColumnWidths widths(3);
    FitLine(widths, {"", "ab"});
    FitLine(widths, {"", "a", ""});
    EXPECT_EQ(widths.widths(), (Widths{2, 4, 2}));
}

TEST(ColumnWidthsTest, CountsTerminalColumnsNotBytes) {
    ColumnWidths widths(2);
    FitLine(widths, {"\x1b[31mred\x1b[0m", "\u00e7\u4e00"});
    EXPECT_EQ(widths.widths(), (Widths{5, 5}));
}

TEST(ColumnWidthsTest, RuleBytesFollowTheColumnsAsTheyWiden) {
    ColumnWidths widths(2);
    EXPECT_EQ(widths.RuleBytes(), 8u);  // "+--+--+\n"
    FitLine(widths, {"美元", "a"});
    FitLine(widths, {"abc", ""});
    EXPECT_EQ(widths.RuleBytes(), 13u);  // "+------+---+\n"
}

}  // namespace
}  // namespace pelmora::table
