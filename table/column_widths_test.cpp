// Tests of column widths: the widest cell line of each column, header and
// rows alike, plus the two pads, measured in terminal columns.
#include "table/column_widths.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace pelmora::table {
namespace {

using Widths = std::vector<std::size_t>;

const std::vector<std::string_view> kHeader = {
    "币种", "缩写", "现汇买入价", "现钞买入价", "现汇卖出价", "现钞卖出价", "发布时间",
};

TEST(ColumnWidthsTest, HeaderAloneSetsTheWidths) {
    ColumnWidths widths(7);
    widths.Fit(kHeader);
    EXPECT_EQ(widths.widths(), (Widths{6, 6, 12, 12, 12, 12, 10}));
}

TEST(ColumnWidthsTest, WiderRowCellsWidenTheirColumnsOnly) {
    ColumnWidths widths(7);
    widths.Fit(kHeader);
    widths.Fit(std::vector<std::string_view>{"美元", "USD", "711.49", "705.71", "714.36", "714.36",
                                             "2025-11-04 09:30:00"});
    EXPECT_EQ(widths.widths(), (Widths{6, 6, 12, 12, 12, 12, 21}));
}

TEST(ColumnWidthsTest, EmptyAndMissingCellsCountOnlyTheirPads) {
    ColumnWidths widths(3);
    widths.Fit(std::vector<std::string_view>{"", "ab"});
    widths.Fit(std::vector<std::string_view>{"", "a", ""});
    EXPECT_EQ(widths.widths(), (Widths{2, 4, 2}));
}

TEST(ColumnWidthsTest, CountsTerminalColumnsNotBytes) {
    ColumnWidths widths(2);
    widths.Fit(std::vector<std::string_view>{"\x1b[31mred\x1b[0m", "\u00e7\u4e00"});
    EXPECT_EQ(widths.widths(), (Widths{5, 5}));
}

}  // namespace
}  // namespace pelmora::table
