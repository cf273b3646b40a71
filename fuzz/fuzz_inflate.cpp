// SPDX-License-Identifier: MIT
// Fuzz target: raw deflate data inflated by Inflater and by zlib through the
// same calls, which must agree on every call's outcome. The first byte sets
// the pieces' size, the second the room of each call; with the first byte's
// top bit, the rest is text that zlib deflates first, and the third and
// fourth bytes name a bit of that stream to flip.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rates/transport/inflate_trace.h"

namespace {

// Far more than any stream of the fuzzer's inputs needs to show its
// behaviour; both inflaters stop at the same place when it runs out.
constexpr std::size_t kCapacity = std::size_t{1} << 20;

std::string Deflated(std::string_view text, int level, int strategy) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, strategy) != Z_OK) std::abort();
    std::string out(deflateBound(&z, text.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::size_t step = 1 + (data[0] & 0x3F) * (data[0] & 0x40 ? 97 : 1);
    const std::size_t room = 1 + data[1] * (data[1] & 1 ? 131 : 1);
    std::string stream(reinterpret_cast<const char*>(data) + 4, size - 4);
    if (data[0] & 0x80) {
        static constexpr int kStrategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
        stream = Deflated(stream, data[2] % 10, kStrategies[(data[2] / 10) % 5]);
        const std::size_t bit = static_cast<std::size_t>(data[3]) * 37 + data[2];
        if (data[3] != 0 && bit / 8 < stream.size())
            stream[bit / 8] = static_cast<char>(stream[bit / 8] ^ (1 << bit % 8));
    }
    using pelmora::rates::transport::InflaterTrace;
    using pelmora::rates::transport::ZlibTrace;
    if (InflaterTrace(stream, step, room, kCapacity) != ZlibTrace(stream, step, room, kCapacity)) std::abort();
    return 0;
}
