// SPDX-License-Identifier: MIT
// Tests of the table object: header and row preparation, which lines are
// drawn and left out, and a frame that lines up on every line.
#include "table/table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/text_rows.h"
#include "table/width/width.h"

namespace pelmora::table {
namespace {

using Texts = std::vector<std::string_view>;
using Lines = std::vector<std::string>;

width::FixedTabWidth tab_width_three(3);
const width::WidthSettings kNarrow{{false, false}, tab_width_three};

// Draws a table and returns its lines as handed over, after checking that
// each came whole, ended by one line feed, and that all are equally wide.
Lines DrawTable(const Texts& header, const std::vector<Texts>& rows, const width::WidthSettings& settings = kNarrow) {
    Lines lines;
    const Table table([&lines](std::string_view line) { lines.emplace_back(line); }, settings, header);
    TextRows source(rows);
    std::optional<MeasuredTable> measured = table.Measure(source);
    EXPECT_TRUE(lines.empty());
    if (!measured) {
        ADD_FAILURE() << "table larger than its limit";
        return lines;
    }
    measured->Draw();
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
        EXPECT_EQ(width::DisplayWidth(line, settings), width::DisplayWidth(lines.front(), settings)) << line;
    }
    return lines;
}

TEST(TableTest, DrawsEachRecordAsItsVisualLines) {
    struct Case {
        const char* name;
        std::vector<Texts> rows;
        Lines row_lines;  // between the header rule and the bottom rule
    };
    const Case cases[] = {
        {"three lines in one cell", {{"1\n2\n3", "x"}}, {"| 1 | x |\n", "| 2 |   |\n", "| 3 |   |\n"}},
        {"empty middle line left out", {{"1\n\n3", "x"}}, {"| 1 | x |\n", "| 3 |   |\n"}},
        {"text ending in a line feed", {{"7\n", "x"}}, {"| 7 | x |\n"}},
        {"text of one line feed", {{"\n", "x"}}, {"|   | x |\n"}},
        {"later line of spaces drawn", {{"1\n ", "x"}}, {"| 1 | x |\n", "|   |   |\n"}},
        {"all texts empty", {{"", ""}}, {"|   |   |\n"}},
        {"first line blank, second not", {{"\n2", ""}}, {"|   |   |\n", "| 2 |   |\n"}},
        {"records in order, no rule between", {{"1", "2"}, {"3", "4"}}, {"| 1 | 2 |\n", "| 3 | 4 |\n"}},
        {"colour sequence keeps the frame", {{"\x1b[31m1\x1b[0m", "x"}}, {"| \x1b[31m1\x1b[0m | x |\n"}},
    };
    for (const Case& c : cases) {
        Lines expected = {"+---+---+\n", "| A | B |\n", "+---+---+\n"};
        expected.insert(expected.end(), c.row_lines.begin(), c.row_lines.end());
        expected.push_back("+---+---+\n");
        EXPECT_EQ(DrawTable({"a", "b"}, c.rows), expected) << c.name;
    }
}

TEST(TableTest, WithoutRowsTheHeaderIsFollowedByTheBottomRule) {
    // With no rows the header rule is not drawn, so two rules remain instead of three.
    EXPECT_EQ(DrawTable({"a", "bc"}, {}), (Lines{"+---+----+\n", "| A | BC |\n", "+---+----+\n"}));
}

TEST(TableTest, HeaderIsTrimmedAndFormattedRowsAreNot) {
    // The row text keeps its outer spaces and is 7 columns wide, so the 5-column label "X Y Z" is
    // centred with one spare space on each side. If the label's line feed were not trimmed, the
    // header would gain a blank second line.
    EXPECT_EQ(DrawTable({" x_y.z\n", "\u3000b "}, {{" x_y.z ", "b"}}), (Lines{
                                                                           "+---------+---+\n",
                                                                           "|  X Y Z  | B |\n",
                                                                           "+---------+---+\n",
                                                                           "|  x_y.z  | b |\n",
                                                                           "+---------+---+\n",
                                                                       }));
}

TEST(TableTest, RowTabsBecomeSpacesAndStay) {
    const Lines lines = DrawTable({"a", "b"}, {{"a\t", "b"}});
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "| a    | b |\n");
}

TEST(TableTest, MeasuresAndDrawsUnderTheGivenEastAsianMode) {
    // An ambiguous character in a row of several lines, measured again when
    // drawn, and in a row of one line, whose widths are kept.
    const std::vector<Texts> rows = {{"\u00b7", "a\n\u00b7"}, {"\u00b7", "x"}};
    EXPECT_EQ(DrawTable({"a", "b"}, rows, kNarrow), (Lines{
                                                        "+---+---+\n",
                                                        "| A | B |\n",
                                                        "+---+---+\n",
                                                        "| \u00b7 | a |\n",
                                                        "|   | \u00b7 |\n",
                                                        "| \u00b7 | x |\n",
                                                        "+---+---+\n",
                                                    }));
    const width::WidthSettings east_asian{{true, false}, tab_width_three};
    EXPECT_EQ(DrawTable({"a", "b"}, rows, east_asian), (Lines{
                                                           "+----+----+\n",
                                                           "| A  | B  |\n",
                                                           "+----+----+\n",
                                                           "| \u00b7 | a  |\n",  // two columns: no space more
                                                           "|    | \u00b7 |\n",
                                                           "| \u00b7 | x  |\n",
                                                           "+----+----+\n",
                                                       }));
}

TEST(TableTest, HeaderLinesAreNeverLeftOut) {
    EXPECT_EQ(DrawTable({"a\n\nb", "c"}, {{"1", "2"}}), (Lines{
                                                            "+---+---+\n",
                                                            "| A | C |\n",
                                                            "|   |   |\n",
                                                            "| B |   |\n",
                                                            "+---+---+\n",
                                                            "| 1 | 2 |\n",
                                                            "+---+---+\n",
                                                        }));
}

TEST(TableTest, ShortRowsAndHeaderAreFilledWithEmptyCells) {
    EXPECT_EQ(DrawTable({"a", "b"}, {{"1", "2", "3"}, {"4"}}), (Lines{
                                                                   "+---+---+---+\n",
                                                                   "| A | B |   |\n",
                                                                   "+---+---+---+\n",
                                                                   "| 1 | 2 | 3 |\n",
                                                                   "| 4 |   |   |\n",
                                                                   "+---+---+---+\n",
                                                               }));
}

TEST(TableTest, VeryLongCellWidensItsColumnUncut) {
    const std::string long_text(700, 'x');
    const Lines lines = DrawTable({"a", "b"}, {{long_text, "y"}});
    ASSERT_EQ(lines.size(), 5u);
    std::string rule(1, '+');
    rule.append(702, '-').append("+---+\n");
    EXPECT_EQ(lines[0], rule);
    EXPECT_EQ(lines[3], "| " + long_text + " | y |\n");
}

// A row keeps its cells' widths only while each fits a byte; a row with a
// wider cell is measured again when drawn, and both draw alike beside each
// other, wide characters included.
TEST(TableTest, CellsAsWideAsAKeptWidthAndWiderDrawAlike) {
    std::string ideographs;
    for (int i = 0; i < 128; ++i) ideographs += "美";  // 256 columns in 384 bytes
    for (const std::string& text : {std::string(254, 'x'), std::string(255, 'x'), std::string(256, 'x'), ideographs}) {
        const std::size_t columns = text == ideographs ? 256 : text.size();
        const Lines lines = DrawTable({"a", "b"}, {{text, "y"}, {"z", "w"}});
        ASSERT_EQ(lines.size(), 6u);
        std::string rule(1, '+'), short_row = "| z";
        rule.append(columns + 2, '-').append("+---+\n");
        short_row.append(columns, ' ').append("| w |\n");
        EXPECT_EQ(lines[0], rule);
        EXPECT_EQ(lines[3], "| " + text + " | y |\n") << columns;
        EXPECT_EQ(lines[4], short_row) << columns;
    }
}

TEST(TableTest, TableLargerThanItsLimitIsMeasuredButNotWritten) {
    // Each of the 70,000 lines of the first cell is padded to the 70,000
    // columns of the second cell's column: about 4.9 GB in all.
    std::string many_lines;
    for (int i = 0; i < 70000; ++i) many_lines += "a\n";
    const std::string wide(70000, 'x');
    std::vector<std::string> lines;
    const Table table([&lines](std::string_view line) { lines.emplace_back(line); }, kNarrow, Texts{"a", "b"});
    TextRows source({{many_lines, ""}, {"", wide}});
    EXPECT_FALSE(table.Measure(source).has_value());
    EXPECT_TRUE(lines.empty());
}

// Rows as TextRows gives them, counting how many were read.
class CountedRows final : public RowSource {
public:
    explicit CountedRows(std::vector<Texts> rows) : rows_(std::move(rows)) {}
    std::size_t RowCount() const override { return rows_.RowCount(); }
    std::size_t ColumnCount() const override { return rows_.ColumnCount(); }
    std::span<const std::string_view> Row(std::size_t index) override {
        // Only Row is counted; asking for the row or column count leaves the number alone.
        ++reads;
        return rows_.Row(index);
    }
    std::size_t reads = 0;

private:
    TextRows rows_;
};

TEST(TableTest, MeasuringStopsOnceTheTableIsSureToPassItsLimit) {
    // The first row alone makes 70,000 lines of 70,000 bytes: the rows after
    // it are never read.
    std::string many_lines;
    for (int i = 0; i < 70000; ++i) many_lines += "a\n";
    const std::string wide(70000, 'x');
    const Table table([](std::string_view) {}, kNarrow, Texts{"a", "b"});
    CountedRows source({{many_lines, wide}, {"1", "2"}, {"3", "4"}});
    EXPECT_FALSE(table.Measure(source).has_value());
    EXPECT_EQ(source.reads, 1u);
}

TEST(TableTest, TableOfExactlyItsLimitIsAllowed) {
    // One column 65,536 bytes wide with its bars and line feed, on 65,536
    // lines (three rules, the header line, 65,532 row lines): 2^32 bytes.
    const auto measure = [](std::size_t row_lines) {
        std::string cell(65531, 'x');
        for (std::size_t i = 1; i < row_lines; ++i) cell += "\ny";
        const Table table([](std::string_view) {}, kNarrow, Texts{"a"});
        TextRows source({{cell}});
        return table.Measure(source).has_value();
    };
    EXPECT_TRUE(measure(65532));
    EXPECT_FALSE(measure(65533));
}

TEST(TableTest, WithoutHeaderOrRowsNothingIsWritten) { EXPECT_TRUE(DrawTable({}, {}).empty()); }

}  // namespace
}  // namespace pelmora::table
