// SPDX-License-Identifier: MIT
// The time-stamped line written to standard error when the rate query
// fails: local date and time, then the message.
#pragma once

#include <sys/uio.h>

#include <array>
#include <climits>
#include <concepts>
#include <cstddef>
#include <ctime>
#include <span>
#include <string_view>

namespace pelmora::cmd {

// "YYYY/MM/DD HH:MM:SS " from `local_time`, held without allocating.
struct Stamp {
    std::array<char, 96> bytes;  // room for six full-range ints and separators
    std::size_t size;
    std::string_view view() const { return {bytes.data(), size}; }
};
Stamp FormatStamp(const std::tm& local_time);

// The stamp of the host's current local time, under the zone TZ names.
Stamp CurrentStamp();

// What ends a message made of `pieces`: a line feed, or nothing when the
// message already ends in one.
std::string_view LineFeedAfter(std::span<const std::string_view> pieces);

// Writes `line`, piece after piece, to standard error in one write.
void WriteToStandardError(std::span<const iovec> line);

// What an error line is made of: anything else fails where it is called.
template <class Piece>
concept TextPiece = std::convertible_to<const Piece&, std::string_view>;

// Writes the stamp of the host's current local time, the message made of
// `pieces`, and a line feed unless the message already ends in one, to
// standard error in one write, without copying the message or allocating:
// the line may follow running out of memory.
template <TextPiece... Pieces>
void LogLine(const Pieces&... pieces) {
    // The stamp, each piece and the line feed take one slot of the write.
    static_assert(sizeof...(Pieces) + 2 <= IOV_MAX, "more pieces than one write takes");
    const std::array<std::string_view, sizeof...(Pieces)> message = {std::string_view(pieces)...};
    const Stamp stamp = CurrentStamp();
    const auto slot = [](std::string_view piece) { return iovec{const_cast<char*>(piece.data()), piece.size()}; };
    const std::array<iovec, sizeof...(Pieces) + 2> line = {slot(stamp.view()), slot(pieces)...,
                                                           slot(LineFeedAfter(message))};
    WriteToStandardError(line);
}

}  // namespace pelmora::cmd
