// SPDX-License-Identifier: MIT
// For the inflater's tests and fuzz target: every call's outcome, of Inflater
// and of zlib's inflate, through the same calls, as text to compare.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "rates/transport/inflater.h"

namespace pelmora::rates::transport {

// The output lies in one buffer of `capacity` bytes, each call writing after
// the last, as the reply body does.
constexpr std::size_t kTraceCapacity = std::size_t{4} << 20;

// One entry per call, as `data` is fed in pieces of `step` bytes (each
// followed by an empty piece) into `room` bytes at a time: the bytes
// written, '+' where more input is wanted, then the end or the error.
inline std::string InflaterTrace(std::string_view data, std::size_t step, std::size_t room,
                                 std::size_t capacity = kTraceCapacity) {
    Inflater inflater;
    if (!inflater.ready()) return "no memory";
    const auto out = std::make_unique_for_overwrite<char[]>(capacity);
    std::size_t written = 0;
    std::string trace;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    for (std::size_t at = 0; at < data.size() || at == 0; at += step) {
        for (const bool empty : {false, true}) {
            const std::size_t size = empty ? 0 : std::min(step, data.size() - at);
            std::size_t used = 0;
            for (;;) {
                if (written + room > capacity) return trace + " out of room";
                const Inflater::Step s = inflater.Inflate(bytes + at + used, size - used, out.get() + written, room);
                used += s.taken;
                trace += std::to_string(s.written);
                trace.append(out.get() + written, s.written);
                written += s.written;
                if (s.status == Inflater::Status::kError) return trace + " error: " + s.error;
                if (s.status == Inflater::Status::kStreamEnd) {
                    return trace + " end, " + std::to_string(data.size() - at - used) + " left";
                }
                if ((s.taken == 0 && s.written == 0) || (used == size && s.written < room)) {
                    trace += '+';
                    break;
                }
                trace += '.';
            }
        }
    }
    return trace + " unfinished";
}

inline std::string ZlibTrace(std::string_view data, std::size_t step, std::size_t room,
                             std::size_t capacity = kTraceCapacity) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return "no memory";
    const auto out = std::make_unique_for_overwrite<char[]>(capacity);
    std::size_t written = 0;
    std::string trace;
    const auto finish = [&](const std::string& end) {
        inflateEnd(&z);
        return trace + end;
    };
    for (std::size_t at = 0; at < data.size() || at == 0; at += step) {
        for (const bool empty : {false, true}) {
            const std::size_t size = empty ? 0 : std::min(step, data.size() - at);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + at));
            z.avail_in = static_cast<uInt>(size);
            for (;;) {
                if (written + room > capacity) return finish(" out of room");
                z.next_out = reinterpret_cast<Bytef*>(out.get() + written);
                z.avail_out = static_cast<uInt>(room);
                const int ret = inflate(&z, Z_NO_FLUSH);
                const std::size_t made = room - z.avail_out;
                trace += std::to_string(made);
                trace.append(out.get() + written, made);
                written += made;
                if (ret == Z_STREAM_END) {
                    return finish(" end, " + std::to_string(data.size() - at - size + z.avail_in) + " left");
                }
                if (ret != Z_OK && ret != Z_BUF_ERROR)
                    return finish(std::string(" error: ") + (z.msg != nullptr ? z.msg : "no message"));
                if (ret == Z_BUF_ERROR || (z.avail_in == 0 && z.avail_out != 0)) {
                    trace += '+';
                    break;
                }
                trace += '.';
            }
        }
    }
    return finish(" unfinished");
}

}  // namespace pelmora::rates::transport
