// SPDX-License-Identifier: MIT
// Tests of the rate table: labels, the column each record field fills, the
// joined publication time and the note lines, byte for byte.
#include "table/rate_table/print_table.h"

#include <gtest/gtest.h>

#include <map>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "rates/query/decode.h"
#include "table/width/unasked_tab_width.h"

namespace pelmora::table::rate_table {
namespace {

// Runs the rate table from reply text to printed lines and compares them with literal frames.
// Records are written out as a JSON reply, decoded into a rate list and handed to PrintTable with
// a sink that gathers the lines, so a key the decoder reads differently shows up here as a wrong
// cell. The final test calls PrintTable directly, because its sink has to throw.
constexpr std::string_view kNotes =
    "备注：\n"
    "1. 单位：人民币/100外币。\n"
    "2. 本牌价展示的汇率仅供参考，成交价以各地分行实际交易汇率为准。\n";

// Texts without a tab, which never ask for the tab width: a rate table
// without one never decides it.
width::UnaskedTabWidth no_tab;
const width::WidthSettings kSettings{{}, no_tab};

// A record's texts by JSON key; keys left out stay empty.
using Record = std::map<std::string, std::string>;

// The arguments follow the printed column order, with date and time apart since the table joins
// them. All eight are strings, so two swapped ones still compile.
Record Rate(std::string ch_name, std::string en_name, std::string foreign_buy, std::string cash_buy,
            std::string foreign_sell, std::string cash_sell, std::string date, std::string time) {
    return {{"currencyCHName", ch_name}, {"currencyENName", en_name},   {"foreignBuy", foreign_buy},
            {"cashBuy", cash_buy},       {"foreignSell", foreign_sell}, {"cashSell", cash_sell},
            {"publishDate", date},       {"publishTime", time}};
}

// The rate list a reply with these records gives.
rates::query::RateList Rates(const std::vector<Record>& records) {
    // Texts go in unescaped: a quote or backslash in a test text would change the JSON around it.
    std::string json = R"({"code":0,"data":[)";
    for (const Record& record : records) {
        // The text ends in "[" only before the first record; after that it ends in "}", so a comma
        // is due.
        json += json.back() == '[' ? "{" : ",{";
        for (const auto& [key, text] : record) json += "\"" + key + "\":\"" + text + "\",";
        // A record without keys still ends in "{" here and becomes "{}", with no comma to drop.
        if (json.back() == ',') json.pop_back();
        json += "}";
    }
    json += "]}";
    memory::ByteBuffer body;
    // EXPECT rather than ASSERT, which can only be used in a function returning void.
    EXPECT_TRUE(body.Append(json));
    errors::Result<rates::query::RateList> rates = rates::query::RatesFromReply(std::move(body));
    EXPECT_TRUE(rates.ok()) << rates.error().message;
    return std::move(rates.value());
}

std::vector<std::string> PrintLines(const std::vector<Record>& records) {
    std::vector<std::string> lines;
    // Each line is copied into a string, because the drawer composes every line in the same buffer
    // and the view would show later text.
    EXPECT_EQ(PrintTable(Rates(records), kSettings, [&lines](std::string_view line) { lines.emplace_back(line); }),
              std::nullopt);
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) joined += line;
    return joined;
}

TEST(PrintTableTest, EmptyListPrintsTheHeaderAloneAndTheNotes) {
    const std::vector<std::string> lines = PrintLines({});
    // Widths are the label's columns plus two pads: 4 + 2 = 6, 10 + 2 = 12, 8 + 2 = 10. Without
    // rows there are two rules, not three.
    EXPECT_EQ(Joined(lines),
              "+------+------+------------+------------+------------+------------+----------+\n"
              "| 币种 | 缩写 | 现汇买入价 | 现钞买入价 | 现汇卖出价 | 现钞卖出价 | 发布时间 |\n"
              "+------+------+------------+------------+------------+------------+----------+\n" +
                  std::string(kNotes));
    EXPECT_EQ(lines.size(), 6u);  // one hand-over per line, notes included
}

TEST(PrintTableTest, PrintsOneRowPerRecordInListOrder) {
    const std::vector<Record> rates = {
        Rate("美元", "USD", "712.34", "706.54", "715.34", "715.34", "2025-11-04", "10:30:00"),
        Rate("欧元", "EUR", "821.57", "795.96", "827.62", "830.28", "2025-11-04", "10:30:00"),
    };
    // The 19-column time widens the last column to 21. Its label takes 8, leaving 13: two pads and
    // 11 spare, split 5 left and 6 right.
    EXPECT_EQ(Joined(PrintLines(rates)),
              "+------+------+------------+------------+------------+------------+---------------------+\n"
              "| 币种 | 缩写 | 现汇买入价 | 现钞买入价 | 现汇卖出价 | 现钞卖出价 |      发布时间       |\n"
              "+------+------+------------+------------+------------+------------+---------------------+\n"
              "| 美元 | USD  | 712.34     | 706.54     | 715.34     | 715.34     | 2025-11-04 10:30:00 |\n"
              "| 欧元 | EUR  | 821.57     | 795.96     | 827.62     | 830.28     | 2025-11-04 10:30:00 |\n"
              "+------+------+------------+------------+------------+------------+---------------------+\n" +
                  std::string(kNotes));
}

TEST(PrintTableTest, BuyingRatesComeBeforeSellingRatesAndUnshownFieldsStayHidden) {
    // Four different values, so any two rate columns swapped would change the row.
    Record rate = Rate("美元", "USD", "1", "3", "2", "4", "2025-11-04", "10:30:00");
    rate["currencyType"] = "TYPE-FIELD";
    rate["reference"] = "REFERENCE-FIELD";
    const std::vector<std::string> lines = PrintLines({rate});
    // Three rules, the header, one row and three notes; the row is at index 3, after rule, header
    // and rule.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[3], "| 美元 | USD  | 1          | 3          | 2          | 4          | 2025-11-04 10:30:00 |\n");
    const std::string all = Joined(lines);
    EXPECT_EQ(all.find("TYPE-FIELD"), std::string::npos);
    EXPECT_EQ(all.find("REFERENCE-FIELD"), std::string::npos);
}

TEST(PrintTableTest, PublicationCellAlwaysJoinsDateAndTimeWithOneSpace) {
    const std::vector<std::string> lines = PrintLines({
        Rate("", "", "", "", "", "", "", ""),
        Rate("", "", "", "", "", "", "2025-11-04", ""),
    });
    ASSERT_EQ(lines.size(), 9u);
    // Even a record of empty texts gets its row. The column is 13 wide from the other record: ten
    // for the date, one for the joining space, two pads.
    EXPECT_EQ(lines[3], "|      |      |            |            |            |            |             |\n");
    EXPECT_EQ(lines[4], "|      |      |            |            |            |            | 2025-11-04  |\n");
}

TEST(PrintTableTest, MemoryRunningOutWhileDrawingStopsTheTableWithItsCause) {
    // The sink runs out of memory at the line named: before it nothing was
    // written, after it the table stops where it is and no note follows.
    const rates::query::RateList rates = Rates({Rate("美元", "USD", "1", "2", "3", "4", "2025-11-04", "10:30:00")});
    for (const std::size_t failing_line : {0u, 3u}) {
        std::vector<std::string> lines;
        const auto sink = [&](std::string_view line) {
            if (lines.size() == failing_line) throw std::bad_alloc();
            lines.emplace_back(line);
        };
        EXPECT_EQ(PrintTable(rates, kSettings, sink), "out of memory laying out the rate table");
        // A note handed over after the failure would make this count larger.
        EXPECT_EQ(lines.size(), failing_line);
    }
}

}  // namespace
}  // namespace pelmora::table::rate_table
