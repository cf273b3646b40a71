// SPDX-License-Identifier: MIT
// Inflating a reply body: the tool's own inflater beside zlib's, on the raw
// deflate data of 100,000 records as the service gzips them (level 9), into
// memory already touched; reported in inflated bytes per second.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/sample_rates.h"
#include "deflate/inflate_trace.h"
#include "deflate/inflater.h"

namespace pelmora::bench {
namespace {

struct Deflated {
    std::string text;
    std::string stream;
};

const Deflated& SampleDeflated() {
    static const Deflated deflated = [] {
        Deflated d{SampleBody(100'000), {}};
        d.stream = deflate::ZlibDeflated(d.text, 9, -MAX_WBITS);
        return d;
    }();
    return deflated;
}

// The body's room, touched once so that page faults stay out of the figures.
std::vector<char> TouchedRoom(std::size_t size) { return std::vector<char>(size + 4096, '\1'); }

void Report(benchmark::State& state, const std::string& text, const std::vector<char>& out) {
    if (std::string_view(out.data(), text.size()) != text) state.SkipWithError("inflated another text");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_InflateZlib(benchmark::State& state) {
    const Deflated& d = SampleDeflated();
    std::vector<char> out = TouchedRoom(d.text.size());
    for (auto _ : state) {
        z_stream z{};
        inflateInit2(&z, -MAX_WBITS);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(d.stream.data()));
        z.avail_in = static_cast<uInt>(d.stream.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        if (inflate(&z, Z_NO_FLUSH) != Z_STREAM_END) state.SkipWithError("zlib did not finish");
        inflateEnd(&z);
    }
    Report(state, d.text, out);
}
BENCHMARK(BM_InflateZlib)->Unit(benchmark::kMillisecond);

void BM_InflateInflater(benchmark::State& state) {
    const Deflated& d = SampleDeflated();
    std::vector<char> out = TouchedRoom(d.text.size());
    deflate::Inflater inflater;
    for (auto _ : state) {
        inflater.Reset();
        const deflate::Inflater::Step step = inflater.Inflate(reinterpret_cast<const std::uint8_t*>(d.stream.data()),
                                                              d.stream.size(), out.data(), out.size());
        if (step.status != deflate::Inflater::Status::kStreamEnd) state.SkipWithError("did not finish");
    }
    Report(state, d.text, out);
}
BENCHMARK(BM_InflateInflater)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelmora::bench
