// The time-stamped line written to standard error when the rate query
// fails: local date and time, then the message.
#include "cmd/error_line.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace pelmora {

std::string FormatStamp(const std::tm& local_time) {
    char stamp[96];  // room for six full-range ints and separators
    const int length = std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d ",
                                     local_time.tm_year + 1900, local_time.tm_mon + 1, local_time.tm_mday,
                                     local_time.tm_hour, local_time.tm_min, local_time.tm_sec);
    return std::string(stamp, static_cast<std::size_t>(length));
}

void LogLine(std::initializer_list<std::string_view> pieces) {
    const std::time_t now = std::time(nullptr);
    // localtime_r need not consult TZ by itself; tzset makes it do so.
    tzset();
    std::tm local_time{};
    localtime_r(&now, &local_time);
    const std::string stamp = FormatStamp(local_time);

    std::vector<iovec> line;
    line.push_back({const_cast<char*>(stamp.data()), stamp.size()});
    bool ends_in_line_feed = false;
    for (const std::string_view piece : pieces) {
        if (piece.empty()) continue;
        line.push_back({const_cast<char*>(piece.data()), piece.size()});
        ends_in_line_feed = piece.back() == '\n';
    }
    static const char kLineFeed = '\n';
    if (!ends_in_line_feed) line.push_back({const_cast<char*>(&kLineFeed), 1});
    const ssize_t written = ::writev(STDERR_FILENO, line.data(), static_cast<int>(line.size()));
    (void)written;
}

}  // namespace pelmora
