// SPDX-License-Identifier: MIT
// The time-stamped line written to standard error when the rate query
// fails: local date and time, then the message.
#pragma once

#include <array>
#include <cstddef>
#include <ctime>
#include <initializer_list>
#include <string_view>

namespace pelmora::cmd {

// "YYYY/MM/DD HH:MM:SS " from `local_time`, held without allocating.
struct Stamp {
    std::array<char, 96> bytes;  // room for six full-range ints and separators
    std::size_t size;
    std::string_view view() const { return {bytes.data(), size}; }
};
Stamp FormatStamp(const std::tm& local_time);

// The most pieces a message is given in.
inline constexpr std::size_t kMaxLogPieces = 6;

// Writes the stamp of the host's current local time, the message made of
// `pieces` (at most kMaxLogPieces), and a line feed unless the message
// already ends in one, to standard error in one write, without copying the
// message.
void LogLine(std::initializer_list<std::string_view> pieces);

}  // namespace pelmora::cmd
