// Tests of cell text preparation: header label trimming and formatting, and
// tab expansion shared by header labels and row texts.
#include "table/cell_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "table/width/tab_width.h"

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

TEST(ExpandTabsTest, WithoutATabReturnsTheTextItself) {
    const std::string_view text = "712.34 \r";
    std::string buffer = "untouched";
    const std::string_view expanded = ExpandTabs(text, buffer);
    EXPECT_EQ(expanded.data(), text.data());
    EXPECT_EQ(expanded.size(), text.size());
    EXPECT_EQ(buffer, "untouched");
}

TEST(ExpandTabsTest, EveryTabBecomesTheSameRunOfSpaces) {
    struct Case {
        std::string_view text;
        std::string expanded;
    };
    const Case cases[] = {
        {"a\tb", WithTab("a", "b")},
        {"xa\tb", WithTab("xa", "b")},  // no tab stops: the position does not matter
        {"\t\t", WithTab("", WithTab("", ""))},
        {" x\t", WithTab(" x", "")},
        {"a\t\nb", WithTab("a", "\nb")},
    };
    std::string buffer = "stale text longer than any result";
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandTabs(c.text, buffer), c.expanded) << c.text;
    }
}

}  // namespace
}  // namespace pelmora::table
