// SPDX-License-Identifier: MIT
// Tests for the error line: the time stamp's format, the line ending, and
// that the host's time zone setting is honoured.
#include "cmd/error_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace pelmora::cmd {
namespace {

std::tm MakeTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

TEST(FormatStampTest, PadsEveryField) {
    EXPECT_EQ(FormatStamp(MakeTime(2025, 11, 4, 9, 5, 7)).view(), "2025/11/04 09:05:07 ");
    EXPECT_EQ(FormatStamp(MakeTime(987, 12, 31, 23, 59, 59)).view(), "0987/12/31 23:59:59 ");
}

// The line LogLine writes for `pieces`, without its stamp.
template <class... Pieces>
std::string Logged(const Pieces&... pieces) {
    testing::internal::CaptureStderr();
    LogLine(pieces...);
    const std::string written = testing::internal::GetCapturedStderr();
    return written.substr(std::min(written.size(), FormatStamp(MakeTime(2025, 1, 1, 0, 0, 0)).size));
}

TEST(LogLineTest, EndsTheLineWithOneLineFeed) {
    EXPECT_EQ(Logged("获取Halvoran牌价错误：", "resp code is 1, body is {\"code\":1}", "\r\n"),
              "获取Halvoran牌价错误：resp code is 1, body is {\"code\":1}\r\n");
    EXPECT_EQ(Logged("no line feed"), "no line feed\n");
    EXPECT_EQ(Logged("ends in CR\r"), "ends in CR\r\n");
    EXPECT_EQ(Logged("a\n", ""), "a\n");
    EXPECT_EQ(Logged("a\n", "", "b"), "a\nb\n");
    EXPECT_EQ(Logged(""), "\n");
    EXPECT_EQ(Logged(), "\n");
}

TEST(LogLineTest, WritesEveryPiece) {
    // More pieces than a message of the tool has, the CR LF last of them.
    const std::string owned = "string";
    EXPECT_EQ(Logged("1", "2", "", "3", std::string_view("4"), owned, "5", "6", "7", "\r\n"), "1234string567\r\n");
}

TEST(LogLineTest, WritesLocalTimeUnderTheZoneInTz) {
    // A fixed zone fourteen hours east of UTC, so the stamp differs from UTC.
    ASSERT_EQ(setenv("TZ", "XYZ-14", 1), 0);
    const std::time_t before = std::time(nullptr);
    testing::internal::CaptureStderr();
    LogLine("failed\r\n");
    const std::string written = testing::internal::GetCapturedStderr();
    const std::time_t after = std::time(nullptr);
    unsetenv("TZ");

    bool matched = false;
    for (std::time_t t = before; t <= after; ++t) {
        const std::time_t shifted = t + 14 * 3600;
        std::tm expected_time{};
        gmtime_r(&shifted, &expected_time);
        matched = matched || written == std::string(FormatStamp(expected_time).view()) + "failed\r\n";
    }
    EXPECT_TRUE(matched) << written;
}

}  // namespace
}  // namespace pelmora::cmd
