// SPDX-License-Identifier: MIT
// Tests of cell text preparation: header label trimming and formatting, and
// tab expansion shared by header labels and row texts, and measured before it.
#include "table/cell_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "table/width/tab_width.h"
#include "table/width/width.h"

namespace pelmora::table {
namespace {

// `before`, the spaces of one tab, then `after`.
std::string WithTab(std::string_view before, std::string_view after) {
    std::string text(before);
    text.append(static_cast<std::size_t>(width::TabWidth()), ' ');
    return text.append(after);
}

TEST(PrepareHeaderLabelTest, LeavesTheRateLabelsUnchanged) {
    for (const std::string_view label : {"币种", "缩写", "现汇买入价", "现钞买入价", "现汇卖出价",
                                         "现钞卖出价", "发布时间"}) {
        EXPECT_EQ(PrepareHeaderLabel(label), label);
    }
}

TEST(PrepareHeaderLabelTest, TrimsUnicodeWhiteSpaceAndFormats) {
    struct Case {
        std::string_view label;
        std::string_view prepared;
    };
    const Case cases[] = {
        {" \t\n币种\r\n", "币种"},
        {"\u3000\u00a0\u2003缩写\u2028\u0085\u202f\v\f", "缩写"},
        {"\u200bx\u200b", "\u200bX\u200b"},  // zero width space is not white space
        {"\xff \xe4\xb8", "\xff \xe4\xb8"},   // invalid bytes are content, not white space
        {" \n\t ", ""},
        {"  buy rate  ", "BUY RATE"},
        {"cash_buy", "CASH BUY"},
        {"cash.buy", "CASH BUY"},
        {"rate 1.5", "RATE 1.5"},
        {"1. 2", "1. 2"},
        {"a.1", "A 1"},
        {"1.a", "1 A"},
        {".5", " 5"},
        {"5.", "5 "},
        {"_.1", "  1"},  // neighbours are judged before "_" becomes a space
        {"é ß", "é ß"},
        {"a\nb", "A\nB"},  // split into lines later
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrepareHeaderLabel(c.label), c.prepared) << c.label;
    }
}

TEST(PrepareHeaderLabelTest, ExpandsInnerTabsAfterTrimming) {
    EXPECT_EQ(PrepareHeaderLabel("\ta\tb\t"), WithTab("A", "B"));
}

TEST(AppendExpandingTabsTest, EveryTabBecomesTheSameRunOfSpaces) {
    struct Case {
        std::string_view text;
        std::string expanded;
    };
    const Case cases[] = {
        {"712.34 \r", "712.34 \r"},
        {"a\tb", WithTab("a", "b")},
        {"xa\tb", WithTab("xa", "b")},  // no tab stops: the position does not matter
        {"\t\t", WithTab("", WithTab("", ""))},
        {" x\t", WithTab(" x", "")},
        {"a\t\nb", WithTab("a", "\nb")},
    };
    for (const Case& c : cases) {
        std::string out = "|";
        AppendExpandingTabs(out, c.text);
        EXPECT_EQ(out, "|" + c.expanded) << c.text;
        EXPECT_EQ(ExpandedBytes(c.text), c.expanded.size()) << c.text;
    }
}

// A cell line is measured as it will be written, without its tabs being
// expanded: the same bytes and width as the expanded line, escape sequences
// with tabs inside included.
TEST(MeasureCellLineTest, MeasuresTabsAsTheirSpaces) {
    for (const std::string_view line : {"", "a", "\t", "a\tb", "美元\t", "\x1b[\tm", "\x1b[1\t\tm\tx",
                                        "\x1b[1\tx", "\x1b]0;\t\x07\t", "\x1b[31mred\x1b[0m"}) {
        std::string expanded;
        AppendExpandingTabs(expanded, line);
        const CellLineSize size = MeasureCellLine(line);
        EXPECT_EQ(size.bytes, expanded.size()) << ::testing::PrintToString(line);
        EXPECT_EQ(size.width, width::DisplayWidth(expanded)) << ::testing::PrintToString(line);
    }
}

}  // namespace
}  // namespace pelmora::table
