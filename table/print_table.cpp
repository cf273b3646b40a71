// The rate table: seven labelled columns, one row per rate record, then the
// three note lines, all written to standard output.
#include "table/print_table.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "memory/huge_pages.h"
#include "table/table.h"

namespace pelmora {
namespace {

constexpr std::array<std::string_view, 7> kLabels = {
    "币种", "缩写", "现汇买入价", "现钞买入价", "现汇卖出价", "现钞卖出价", "发布时间",
};

constexpr std::array<std::string_view, 3> kNotes = {
    "备注：\n",
    "1. 单位：人民币/100外币。\n",
    "2. 本牌价展示的汇率仅供参考，成交价以各地分行实际交易汇率为准。\n",
};

}  // namespace

void PrintTable(const std::vector<GetLatestData>& rates) { PrintTable(rates, table::WriteToStdout); }

void PrintTable(const std::vector<GetLatestData>& rates, const table::LineSink& sink) {
    table::Table rate_table(sink);
    rate_table.SetHeader(kLabels);
    rate_table.ReserveRows(rates.size());

    // Every "date time" text goes into one buffer sized up front, so it never
    // moves while the table holds views into it.
    std::size_t published_size = 0;
    for (const GetLatestData& rate : rates) {
        published_size += rate.PublishDate.size() + 1 + rate.PublishTime.size();
    }
    std::string published;
    published.reserve(published_size);
    AdviseHugePages(published.data(), published.capacity());

    for (const GetLatestData& rate : rates) {
        const std::size_t start = published.size();
        published.append(rate.PublishDate).append(" ").append(rate.PublishTime);
        // Both buying rates come before both selling rates.
        const std::array<std::string_view, 7> row = {
            rate.CurrencyCHName, rate.CurrencyENName, rate.ForeignBuy, rate.CashBuy,
            rate.ForeignSell,    rate.CashSell,       std::string_view(published).substr(start),
        };
        rate_table.AppendRow(row);
    }
    rate_table.Draw();

    for (const std::string_view note : kNotes) sink(note);
}

}  // namespace pelmora
