// SPDX-License-Identifier: MIT
// Tests of visual lines: cell texts split at line feeds and laid side by
// side, short cells and missing columns filled with empty cell lines.
#include "table/visual_lines.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace pelmora::table {
namespace {

using Line = std::vector<std::string_view>;

std::vector<Line> Walk(VisualLines& lines, std::vector<std::string_view> texts, std::size_t column_count) {
    std::vector<Line> result;
    lines.Start(texts, column_count);
    while (lines.Next()) result.emplace_back(lines.line().begin(), lines.line().end());
    return result;
}

TEST(VisualLinesTest, SplitsAtLineFeedsAndFillsShortCells) {
    struct Case {
        std::vector<std::string_view> texts;
        std::size_t column_count;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {{"1\n2\n3", "x", "y"}, 3, {{"1", "x", "y"}, {"2", "", ""}, {"3", "", ""}}},
        {{"x", "1\n\n3"}, 2, {{"x", "1"}, {"", ""}, {"", "3"}}},
        {{"7.5\n", "x"}, 2, {{"7.5", "x"}, {"", ""}}},
        {{"\n", "x"}, 2, {{"", "x"}, {"", ""}}},
        {{"a\r\nb"}, 1, {{"a\r"}, {"b"}}},  // CR is not a line break
        {{"", ""}, 2, {{"", ""}}},
        {{"a"}, 3, {{"a", "", ""}}},
        {{}, 2, {}},
    };
    VisualLines lines;  // reused, as the table does
    for (const Case& c : cases) {
        EXPECT_EQ(Walk(lines, c.texts, c.column_count), c.lines);
    }
}

TEST(VisualLinesTest, OnlyLinesOfZeroLengthAreBlank) {
    VisualLines lines;
    const std::vector<std::string_view> texts = {"a\n\n ", "b"};
    lines.Start(texts, 3);
    std::vector<bool> blank;
    while (lines.Next()) blank.push_back(lines.IsBlank());
    EXPECT_EQ(blank, (std::vector<bool>{false, true, false}));
}

}  // namespace
}  // namespace pelmora::table
