// SPDX-License-Identifier: MIT
// Realistic rate records and reply bodies for the micro-benchmarks: the
// bodies sample_rates.py wrote beside the executable when it was built.
#include "bench/sample_rates.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "rates/query/decode.h"

namespace pelmora::bench {

std::string SampleBody(std::size_t count) {
    std::array<char, 4096> exe{};
    const ssize_t length = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    std::string path(exe.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
    path.erase(path.rfind('/') + 1);
    path += "sample-" + std::to_string(count) + ".json";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "no sample body %s: the build writes one per count it lists\n", path.c_str());
        std::exit(1);
    }
    std::string body;
    std::array<char, 1 << 16> buffer;
    for (ssize_t n; (n = read(fd, buffer.data(), buffer.size())) > 0;) {
        body.append(buffer.data(), static_cast<std::size_t>(n));
    }
    close(fd);
    return body;
}

rates::query::RateList SampleRates(std::size_t count) {
    memory::ByteBuffer body;
    body.Append(SampleBody(count));
    return std::move(rates::query::RatesFromReply(std::move(body)).value());
}

}  // namespace pelmora::bench
