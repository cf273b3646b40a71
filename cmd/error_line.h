// The time-stamped line written to standard error when the rate query
// fails: local date and time, then the message.
#pragma once

#include <ctime>
#include <initializer_list>
#include <string>
#include <string_view>

namespace pelmora {

// "YYYY/MM/DD HH:MM:SS " from `local_time`.
std::string FormatStamp(const std::tm& local_time);

// Writes the stamp of the host's current local time, the message made of
// `pieces`, and a line feed unless the message already ends in one, to
// standard error in one write. The message is not copied: a reply body in
// it may be as large as the body itself.
void LogLine(std::initializer_list<std::string_view> pieces);

}  // namespace pelmora
