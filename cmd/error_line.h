// The time-stamped line written to standard error when the rate query
// fails: local date and time, then the message.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace pelmora {

// "YYYY/MM/DD HH:MM:SS " from `local_time`, then `message`, then a line
// feed unless the message already ends in one.
std::string FormatLogLine(const std::tm& local_time, std::string_view message);

// Writes the line for `message`, stamped with the host's current local time,
// to standard error in one write.
void LogLine(std::string_view message);

}  // namespace pelmora
