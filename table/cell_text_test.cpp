// SPDX-License-Identifier: MIT
// Tests of cell text preparation: header label trimming and formatting, and
// tab expansion shared by header labels and row texts, and measured before it.
#include "table/cell_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "table/width/unasked_tab_width.h"

namespace pelmora::table {
namespace {

// Labels whose tabs, if any, are trimmed away never ask for the tab width.
width::UnaskedTabWidth no_tab;
width::FixedTabWidth tab_width_three(3);

TEST(PrepareHeaderLabelTest, LeavesTheRateLabelsUnchanged) {
    for (const std::string_view label :
         {"币种", "缩写", "现汇买入价", "现钞买入价", "现汇卖出价", "现钞卖出价", "发布时间"}) {
        EXPECT_EQ(PrepareHeaderLabel(label, no_tab), label);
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
        {"\xff \xe4\xb8", "\xff \xe4\xb8"},  // invalid bytes are content, not white space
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
        EXPECT_EQ(PrepareHeaderLabel(c.label, no_tab), c.prepared) << c.label;
    }
}

TEST(PrepareHeaderLabelTest, ExpandsInnerTabsAfterTrimming) {
    EXPECT_EQ(PrepareHeaderLabel("\ta\tb\t", tab_width_three), "A   B");
}

TEST(AppendExpandingTabsTest, EveryTabBecomesTheSameRunOfSpaces) {
    struct Case {
        std::string_view text;
        std::string expanded;
    };
    const Case cases[] = {
        {"712.34 \r", "712.34 \r"}, {"a\tb", "a   b"},
        {"xa\tb", "xa   b"},  // no tab stops: the position does not matter
        {"\t\t", "      "},         {" x\t", " x   "},
        {"a\t\nb", "a   \nb"},
    };
    for (const Case& c : cases) {
        std::string out = "|";
        AppendExpandingTabs(out, c.text, tab_width_three);
        EXPECT_EQ(out, "|" + c.expanded) << c.text;
        EXPECT_EQ(ExpandedBytes(c.text, tab_width_three), c.expanded.size()) << c.text;
    }
}

// A cell line is measured as it will be written, without its tabs being
// expanded: the bytes and width of the expanded line, escape sequences with
// tabs inside included (there the spaces can belong to the sequence).
TEST(MeasureCellLineTest, MeasuresTabsAsTheirSpaces) {
    struct Case {
        std::string_view line;
        std::uint64_t bytes;
        std::uint64_t width;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"a", 1, 1},
        {"\t", 3, 3},
        {"a\tb", 5, 5},
        {"美元\t", 9, 7},
        {"\u00b7", 2, 2},           // ambiguous: two columns in East Asian mode
        {"\x1b[\tm", 6, 0},         // ESC [, three intermediate spaces, m
        {"\x1b[1\t\tm\tx", 14, 4},  // the sequence holds six spaces, three stay
        {"\x1b[1\tx", 7, 0},
        {"\x1b]0;\t\x07\t", 11, 3},  // deleted with the OSC, the last tab stays
        {"\x1b[31mred\x1b[0m", 12, 3},
    };
    const width::WidthSettings settings{{true, false}, tab_width_three};
    for (const Case& c : cases) {
        const CellLineSize size = MeasureCellLine(c.line, settings);
        EXPECT_EQ(size.bytes, c.bytes) << ::testing::PrintToString(c.line);
        EXPECT_EQ(size.width, c.width) << ::testing::PrintToString(c.line);
    }
}

}  // namespace
}  // namespace pelmora::table
