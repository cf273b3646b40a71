// SPDX-License-Identifier: MIT
// Fuzz target: raw deflate data inflated by Inflater and by zlib through the
// same calls, which must agree on every call's outcome. The first byte sets
// the pieces' size, the next two the room of each call (one size, or sizes
// that change from call to call); with the first byte's top bit, the rest is
// text that zlib deflates first (level, strategy and memory level from the
// fourth and fifth bytes, small levels making many small blocks), with one
// bit flipped where the fifth and sixth bytes say.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "deflate/inflate_trace.h"

namespace {

// Far more than any stream of the fuzzer's inputs needs to show its
// behaviour; both inflaters stop at the same place when it runs out.
constexpr std::size_t kCapacity = std::size_t{1} << 20;
constexpr std::size_t kSettingBytes = 6;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kSettingBytes) return 0;
    const std::size_t step = 1 + (data[0] & 0x3F) * (data[0] & 0x40 ? 97 : 1);
    const std::size_t room_setting = data[1] | static_cast<std::size_t>(data[2]) << 8;
    const std::size_t one_room[] = {1 + room_setting % 5000};
    const std::size_t changing_rooms[] = {1 + room_setting % 300, std::size_t{290} + data[1] % 8, 1,
                                          std::size_t{1} + data[2], 4096};
    const bool rooms_change = (data[2] & 0x80) != 0;
    std::string stream(reinterpret_cast<const char*>(data) + kSettingBytes, size - kSettingBytes);
    if (data[0] & 0x80) {
        static constexpr int kStrategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
        stream = pelmora::deflate::ZlibDeflated(stream, data[3] % 10, -MAX_WBITS, kStrategies[(data[3] / 10) % 5],
                                                1 + data[4] % 9);
        const std::size_t bit = (static_cast<std::size_t>(data[5]) << 8 | data[4]) % (8 * stream.size() + 1);
        if (data[5] != 0 && bit / 8 < stream.size())
            stream[bit / 8] = static_cast<char>(stream[bit / 8] ^ (1 << bit % 8));
    }
    const pelmora::deflate::TracePlan plan{
        step, rooms_change ? std::span<const std::size_t>(changing_rooms) : std::span<const std::size_t>(one_room),
        kCapacity};
    if (pelmora::deflate::InflaterTrace(stream, plan) != pelmora::deflate::ZlibTrace(stream, plan)) std::abort();
    return 0;
}
