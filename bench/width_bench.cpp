// SPDX-License-Identifier: MIT
// Display width throughput in code points per second: one long line of mixed
// CJK, ASCII and emoji, the same with colour escapes, and short table cells.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "table/width/width.h"
#include "text/utf8.h"

namespace pelmora::bench {
namespace {

constexpr std::string_view kMixed =
    "美元 USD 712.34 欧元 EUR 821.57 👍🏽 日元…·“JPY” 4.61 🇭🇰 港币 e\u0301te\u0301 ｱｲ "
    "2025-11-04 ";

std::size_t CodePoints(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += text::DecodeRune(text, i).size) ++count;
    return count;
}

std::string Repeated(std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// Texts without tabs, measured as a table outside East Asian mode does.
void MeasureTexts(benchmark::State& state, const std::vector<std::string>& texts) {
    std::size_t code_points = 0;
    for (const std::string& text : texts) code_points += CodePoints(text);
    table::width::FixedTabWidth tab_width(table::width::kDefaultTabWidth);
    const table::width::WidthSettings settings{{}, tab_width};
    for (auto _ : state) {
        for (const std::string& text : texts) benchmark::DoNotOptimize(table::width::DisplayWidth(text, settings));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(code_points));
}

void BM_DisplayWidthMixedLine(benchmark::State& state) { MeasureTexts(state, {Repeated(kMixed, 64)}); }
BENCHMARK(BM_DisplayWidthMixedLine);

void BM_DisplayWidthColouredLine(benchmark::State& state) {
    MeasureTexts(state, {Repeated("\x1b[31m" + std::string(kMixed) + "\x1b[0m", 64)});
}
BENCHMARK(BM_DisplayWidthColouredLine);

// What the rate table measures: many short cells, mostly ASCII.
void BM_DisplayWidthTableCells(benchmark::State& state) {
    MeasureTexts(state, {"美元", "USD", "712.34", "706.54", "715.34", "715.34", "2025-11-04 10:30:00", "马来西亚林吉特",
                         "MYR", "", "4.61"});
}
BENCHMARK(BM_DisplayWidthTableCells);

}  // namespace
}  // namespace pelmora::bench
