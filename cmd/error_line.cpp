// SPDX-License-Identifier: MIT
// The time-stamped line written to standard error when the rate query
// fails: local date and time, then the message.
#include "cmd/error_line.h"

#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cstdio>

namespace pelmora::cmd {

Stamp FormatStamp(const std::tm& local_time) {
    Stamp stamp;
    const int length = std::snprintf(stamp.bytes.data(), stamp.bytes.size(), "%04d/%02d/%02d %02d:%02d:%02d ",
                                     local_time.tm_year + 1900, local_time.tm_mon + 1, local_time.tm_mday,
                                     local_time.tm_hour, local_time.tm_min, local_time.tm_sec);
    stamp.size = static_cast<std::size_t>(length);
    return stamp;
}

void LogLine(std::initializer_list<std::string_view> pieces) {
    const std::time_t now = std::time(nullptr);
    // localtime_r need not consult TZ by itself; tzset makes it do so.
    tzset();
    std::tm local_time{};
    localtime_r(&now, &local_time);
    const Stamp stamp = FormatStamp(local_time);

    // Nothing is allocated for the line itself: it may follow running out
    // of memory.
    std::array<iovec, kMaxLogPieces + 2> line;
    std::size_t count = 0;
    line[count++] = {const_cast<char*>(stamp.bytes.data()), stamp.size};
    bool ends_in_line_feed = false;
    for (const std::string_view piece : pieces) {
        if (piece.empty() || count == line.size() - 1) continue;
        line[count++] = {const_cast<char*>(piece.data()), piece.size()};
        ends_in_line_feed = piece.back() == '\n';
    }
    static const char kLineFeed = '\n';
    if (!ends_in_line_feed) line[count++] = {const_cast<char*>(&kLineFeed), 1};
    const ssize_t written = ::writev(STDERR_FILENO, line.data(), static_cast<int>(count));
    (void)written;
}

}  // namespace pelmora::cmd
