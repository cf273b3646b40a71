// SPDX-License-Identifier: MIT
// Drawing throughput in output lines per second: the whole rate table for
// realistic records (preparation, column widths, lines), the lines discarded.
#include <benchmark/benchmark.h>

#include <string_view>

#include "bench/sample_rates.h"
#include "table/rate_table/print_table.h"
#include "table/width/tab_width.h"

namespace pelmora::bench {
namespace {

void BM_PrintTable(benchmark::State& state) {
    const auto rates = SampleRates(static_cast<std::size_t>(state.range(0)));
    std::size_t lines = 0;
    const table::LineSink discard = [&lines](std::string_view line) {
        benchmark::DoNotOptimize(line.data());
        ++lines;
    };
    table::width::FixedTabWidth tab_width(table::width::kDefaultTabWidth);
    const table::width::WidthSettings settings{{}, tab_width};
    for (auto _ : state) table::rate_table::PrintTable(rates, settings, discard);
    state.SetItemsProcessed(static_cast<int64_t>(lines));
}
BENCHMARK(BM_PrintTable)->Arg(25)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelmora::bench
