// SPDX-License-Identifier: MIT
// Decoder throughput: a reply body of 100,000 realistic records decoded into
// the envelope, reported in bytes of JSON per second.
#include <benchmark/benchmark.h>

#include "bench/sample_rates.h"
#include "rates/query/decode.h"

namespace pelmora::bench {
namespace {

void BM_DecodeGetLatestBody(benchmark::State& state) {
    const std::string body = SampleBody(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        errors::Result<rates::query::GetLatestBody> decoded = rates::query::DecodeGetLatestBody(body);
        if (!decoded.ok()) state.SkipWithError(decoded.error().message.c_str());
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
    state.counters["records"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_DecodeGetLatestBody)->Arg(25)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelmora::bench
