// The time-stamped line written to standard error when the rate query
// fails: local date and time, then the message.
#include "cmd/error_line.h"

#include <unistd.h>

#include <cstdio>

namespace pelmora {

std::string FormatLogLine(const std::tm& local_time, std::string_view message) {
    char stamp[96];  // room for six full-range ints and separators
    const int length = std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d ",
                                     local_time.tm_year + 1900, local_time.tm_mon + 1, local_time.tm_mday,
                                     local_time.tm_hour, local_time.tm_min, local_time.tm_sec);
    std::string line(stamp, static_cast<std::size_t>(length));
    line += message;
    if (!message.ends_with('\n')) line += '\n';
    return line;
}

void LogLine(std::string_view message) {
    const std::time_t now = std::time(nullptr);
    // localtime_r need not consult TZ by itself; tzset makes it do so.
    tzset();
    std::tm local_time{};
    localtime_r(&now, &local_time);
    const std::string line = FormatLogLine(local_time, message);
    const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    (void)written;
}

}  // namespace pelmora
