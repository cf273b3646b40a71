// SPDX-License-Identifier: MIT
// Tests of frame drawing: rules, centred and left-aligned cells, and one
// hand-over per finished line.
#include "table/draw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "table/width/width.h"

namespace pelmora::table {
namespace {

// Collects what a drawer hands on. Each line is copied into a string because the view points into
// the drawer's own buffer, which the next draw clears and refills.
struct Captured {
    std::vector<std::string> lines;
    LineSink Sink() {
        // The sink holds a pointer to this object, so the object must stay in place and outlive
        // every drawer given the sink.
        return [this](std::string_view line) { lines.emplace_back(line); };
    }
};

std::string Spaces(std::size_t count) { return std::string(count, ' '); }

width::FixedTabWidth tab_width_three(3);

// Draws one content line, its cells measured as the table measures them.
void DrawLine(LineDrawer& drawer, std::span<const std::string_view> cells, Alignment alignment) {
    std::vector<std::uint64_t> widths;
    for (const std::string_view cell : cells) widths.push_back(width::DisplayWidth(cell, {{}, tab_width_three}));
    drawer.DrawContentLine(cells, widths, alignment);
}

TEST(LineDrawerTest, RuleHasAJunctionAroundEveryColumn) {
    Captured out;
    LineDrawer drawer({6, 2, 3}, tab_width_three, out.Sink(), 0);
    drawer.DrawRule();
    EXPECT_EQ(out.lines, (std::vector<std::string>{"+------+--+---+\n"}));
}

TEST(LineDrawerTest, PlacesEachCellLineInItsColumn) {
    struct Case {
        std::string_view cell;
        std::uint64_t width;
        Alignment alignment;
        std::string placed;
    };
    const Case cases[] = {
        {"缩写", 6, Alignment::kCentre, " 缩写 "},                                 // no free space
        {"发布时间", 21, Alignment::kCentre, Spaces(6) + "发布时间" + Spaces(7)},  // odd spare
        {"ab", 8, Alignment::kCentre, "   ab   "},
        {"", 5, Alignment::kCentre, Spaces(5)},
        {"USD", 6, Alignment::kLeft, " USD  "},
        {"美元", 6, Alignment::kLeft, " 美元 "},
        {"", 4, Alignment::kLeft, Spaces(4)},
        {"  ", 4, Alignment::kLeft, Spaces(4)},
        // Escape sequences are written but take no columns.
        {"\x1b[31mred\x1b[0m", 7, Alignment::kLeft, " \x1b[31mred\x1b[0m   "},
        {"\x1b[31mred\x1b[0m", 7, Alignment::kCentre, "  \x1b[31mred\x1b[0m  "},
        // A tab is written as the spaces it was measured as.
        {"a\tb", 8, Alignment::kLeft, " a   b  "},
        {"\t", 6, Alignment::kCentre, Spaces(6)},
    };
    for (const Case& c : cases) {
        Captured out;
        LineDrawer drawer({c.width}, tab_width_three, out.Sink(), 0);
        const std::string_view cells[] = {c.cell};
        DrawLine(drawer, cells, c.alignment);
        EXPECT_EQ(out.lines, (std::vector<std::string>{"|" + c.placed + "|\n"})) << c.cell;
    }
}

TEST(LineDrawerTest, HandsOverEachLineWholeAndReusesNothingStale) {
    Captured out;
    LineDrawer drawer({5, 4}, tab_width_three, out.Sink(), 0);
    const std::string_view long_cells[] = {"abc", "de"};
    const std::string_view short_cells[] = {"", "x"};
    DrawLine(drawer, long_cells, Alignment::kLeft);
    DrawLine(drawer, short_cells, Alignment::kLeft);
    drawer.DrawRule();
    EXPECT_EQ(out.lines, (std::vector<std::string>{
                             "| abc | de |\n",
                             "|     | x  |\n",
                             "+-----+----+\n",
                         }));
}

// A tab-free line is the left-aligned content line, whatever its texts'
// lengths (each copied its own way up to 16 bytes and past), after a line
// drawn by appending and with a column that has no text.
TEST(LineDrawerTest, DrawsATabFreeLineAsTheContentLine) {
    const std::string digits = "0123456789abcdefghij";
    for (std::size_t length = 0; length <= digits.size(); ++length) {
        const std::string_view text(digits.data(), length);
        const std::string_view texts[] = {"美元", text};
        const std::uint8_t text_widths[] = {4, static_cast<std::uint8_t>(length), 0};
        Captured appended, copied;
        const std::vector<std::uint64_t> widths = {7, 23, 2};
        LineDrawer appending(widths, tab_width_three, appended.Sink(), 0);
        const std::string_view cells[] = {texts[0], texts[1], ""};
        const std::uint64_t cell_widths[] = {4, length, 0};
        appending.DrawContentLine(cells, cell_widths, Alignment::kLeft);
        LineDrawer copying(widths, tab_width_three, copied.Sink(), 7 + 23 + 2 + 4 + 2);
        copying.DrawRule();
        copying.DrawTabFreeLine(texts, text_widths);
        ASSERT_EQ(copied.lines.size(), 2u);
        EXPECT_EQ(copied.lines[1], appended.lines[0]) << length;
    }
}

}  // namespace
}  // namespace pelmora::table
