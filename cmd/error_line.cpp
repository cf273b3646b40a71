// SPDX-License-Identifier: MIT
// The time-stamped line written to standard error when the rate query
// fails: local date and time, then the message.
#include "cmd/error_line.h"

#include <unistd.h>

#include <cstddef>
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

Stamp CurrentStamp() {
    const std::time_t now = std::time(nullptr);
    // localtime_r need not consult TZ by itself; tzset makes it do so.
    tzset();
    std::tm local_time{};
    localtime_r(&now, &local_time);
    return FormatStamp(local_time);
}

std::string_view LineFeedAfter(std::span<const std::string_view> pieces) {
    for (std::size_t i = pieces.size(); i-- > 0;) {
        if (!pieces[i].empty()) return pieces[i].back() == '\n' ? "" : "\n";
    }
    return "\n";
}

void WriteToStandardError(std::span<const iovec> line) {
    const ssize_t written = ::writev(STDERR_FILENO, line.data(), static_cast<int>(line.size()));
    (void)written;
}

}  // namespace pelmora::cmd
