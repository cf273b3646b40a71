// SPDX-License-Identifier: MIT
// For the inflater's tests, fuzz target and benchmark: text deflated by zlib,
// and every call's outcome, of Inflater and of zlib's inflate, through the
// same calls, as text to compare.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "deflate/inflater.h"

namespace pelmora::deflate {

// `text` deflated by zlib in the wrapping `window_bits` says (-MAX_WBITS for
// raw deflate, 16 + MAX_WBITS for gzip).
inline std::string ZlibDeflated(std::string_view text, int level, int window_bits, int strategy = Z_DEFAULT_STRATEGY,
                                int memory_level = 8) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, window_bits, memory_level, strategy) != Z_OK) return "";
    std::string out(deflateBound(&z, static_cast<uLong>(text.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    ::deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The output lies in one buffer of `capacity` bytes, each call writing after
// the last, as the reply body does.
constexpr std::size_t kTraceCapacity = std::size_t{4} << 20;
// Bytes after each call's room that must come back untouched.
constexpr std::size_t kGuardBytes = 64;
constexpr unsigned char kGuardByte = 0xA5;

// The calls: `data` fed in pieces of `step` bytes, each followed by an empty
// piece, and each call given the next room of `rooms` in turn. Each piece is
// a copy of its own exact size, so that a read past it is caught (under
// AddressSanitizer).
struct TracePlan {
    std::size_t step;
    std::span<const std::size_t> rooms;
    std::size_t capacity = kTraceCapacity;
};

// Runs `call(in, size, out, room, taken, written)` as `plan` says and writes
// one entry per call: the input taken, the bytes written, '+' where more
// input is wanted; then the end with the input left, or the error. `call`
// returns "" to go on, else the text that ends the trace.
template <class Call>
std::string Trace(std::string_view data, const TracePlan& plan, Call call) {
    const auto out = std::make_unique_for_overwrite<char[]>(plan.capacity);
    std::size_t written = 0;
    std::size_t calls = 0;
    std::string trace;
    for (std::size_t at = 0; at < data.size() || at == 0; at += plan.step) {
        for (const bool empty : {false, true}) {
            const std::size_t size = empty ? 0 : std::min(plan.step, data.size() - at);
            const auto piece = std::make_unique_for_overwrite<std::uint8_t[]>(size);
            if (size > 0) std::memcpy(piece.get(), data.data() + at, size);
            std::size_t used = 0;
            for (;;) {
                const std::size_t room = plan.rooms[calls++ % plan.rooms.size()];
                if (written + room + kGuardBytes > plan.capacity) return trace + " out of room";
                char* const guard = out.get() + written + room;
                std::memset(guard, kGuardByte, kGuardBytes);
                std::size_t taken = 0, made = 0;
                const std::string end = call(piece.get() + used, size - used, out.get() + written, room, taken, made);
                if (std::any_of(guard, guard + kGuardBytes,
                                [](char c) { return c != static_cast<char>(kGuardByte); })) {
                    return trace + " wrote past its room";
                }
                used += taken;
                trace += std::to_string(taken) + ':' + std::to_string(made);
                trace.append(out.get() + written, made);
                written += made;
                if (!end.empty()) return trace + end + ", " + std::to_string(data.size() - at - used) + " left";
                if ((taken == 0 && made == 0) || (used == size && made < room)) {
                    trace += '+';
                    break;
                }
                trace += '.';
            }
        }
    }
    return trace + " unfinished";
}

inline std::string InflaterTrace(std::string_view data, const TracePlan& plan) {
    Inflater inflater;
    if (!inflater.ready()) return "no memory";
    return Trace(data, plan,
                 [&](const std::uint8_t* in, std::size_t size, char* out, std::size_t room, std::size_t& taken,
                     std::size_t& written) -> std::string {
                     const Inflater::Step s = inflater.Inflate(in, size, out, room);
                     taken = s.taken;
                     written = s.written;
                     if (s.status == Inflater::Status::kError) return std::string(" error: ") + s.error;
                     if (s.status == Inflater::Status::kStreamEnd) return " end";
                     return "";
                 });
}

inline std::string ZlibTrace(std::string_view data, const TracePlan& plan) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return "no memory";
    std::string trace = Trace(data, plan,
                              [&](const std::uint8_t* in, std::size_t size, char* out, std::size_t room,
                                  std::size_t& taken, std::size_t& written) -> std::string {
                                  z.next_in = const_cast<Bytef*>(in);
                                  z.avail_in = static_cast<uInt>(size);
                                  z.next_out = reinterpret_cast<Bytef*>(out);
                                  z.avail_out = static_cast<uInt>(room);
                                  const int ret = inflate(&z, Z_NO_FLUSH);
                                  taken = size - z.avail_in;
                                  written = room - z.avail_out;
                                  if (ret == Z_STREAM_END) return " end";
                                  if (ret != Z_OK && ret != Z_BUF_ERROR) {
                                      return std::string(" error: ") + (z.msg != nullptr ? z.msg : "no message");
                                  }
                                  // zlib asks for more input when it got nowhere.
                                  return "";
                              });
    inflateEnd(&z);
    return trace;
}

}  // namespace pelmora::deflate
