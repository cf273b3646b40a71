// SPDX-License-Identifier: MIT
// The rate table: seven labelled columns, one row per rate record, then the
// three note lines, all written to standard output.
#include "table/rate_table/print_table.h"

#include <array>
#include <string>

#include "errors/out_of_memory.h"
#include "table/table.h"

namespace pelmora::table::rate_table {
namespace {

constexpr std::array<std::string_view, 7> kLabels = {
    "币种", "缩写", "现汇买入价", "现钞买入价", "现汇卖出价", "现钞卖出价", "发布时间",
};

constexpr std::array<std::string_view, 3> kNotes = {
    "备注：\n",
    "1. 单位：人民币/100外币。\n",
    "2. 本牌价展示的汇率仅供参考，成交价以各地分行实际交易汇率为准。\n",
};

// One row of seven texts per record, read from the records as the table
// asks: only the "date time" text is made, into one reused buffer.
class RateRows final : public table::RowSource {
public:
    explicit RateRows(const rates::query::RateList& rates) : rates_(rates) {}

    std::size_t RowCount() const override { return rates_.size(); }
    std::size_t ColumnCount() const override { return kLabels.size(); }

    std::span<const std::string_view> Row(std::size_t index) override {
        const rates::query::GetLatestData& rate = rates_[index];
        const std::string_view date = rates_.Text(rate.PublishDate);
        const std::string_view time = rates_.Text(rate.PublishTime);
        // Made in place: the buffer keeps its length from row to row.
        published_.resize(date.size() + 1 + time.size());
        date.copy(published_.data(), date.size());
        published_[date.size()] = ' ';
        time.copy(published_.data() + date.size() + 1, time.size());
        // Both buying rates come before both selling rates.
        row_ = {rates_.Text(rate.CurrencyCHName),
                rates_.Text(rate.CurrencyENName),
                rates_.Text(rate.ForeignBuy),
                rates_.Text(rate.CashBuy),
                rates_.Text(rate.ForeignSell),
                rates_.Text(rate.CashSell),
                published_};
        return row_;
    }

private:
    const rates::query::RateList& rates_;
    std::string published_;
    std::array<std::string_view, kLabels.size()> row_;
};

}  // namespace

std::optional<std::string> PrintTable(const rates::query::RateList& rates, const width::WidthSettings& settings) {
    return PrintTable(rates, settings, table::WriteToStdout);
}

std::optional<std::string> PrintTable(const rates::query::RateList& rates, const width::WidthSettings& settings,
                                      const table::LineSink& sink) {
    RateRows rows(rates);
    const std::optional<std::string> failure = errors::UnlessOutOfMemory(
        [&]() -> std::optional<std::string> {
            const table::Table rate_table(sink, settings, kLabels);
            std::optional<table::MeasuredTable> measured = rate_table.Measure(rows);
            if (!measured) {
                return "rate table larger than " + std::to_string(table::TableSize::kMaxBytes) + " bytes";
            }
            measured->Draw();
            return std::nullopt;
        },
        [] { return std::optional<std::string>(errors::OutOfMemory("laying out the rate table")); });
    if (failure) return failure;
    for (const std::string_view note : kNotes) sink(note);
    return std::nullopt;
}

}  // namespace pelmora::table::rate_table
