// SPDX-License-Identifier: MIT
// Tests for the about block: its exact bytes with the contact values this
// build was configured with.
#include "cmd/about.h"

#include <gtest/gtest.h>

#include "build_settings.h"

namespace pelmora::cmd {
namespace {

TEST(AboutBlockTest, SixLinesWithConfiguredContacts) {
    const std::string rule(40, '-');
    using namespace build_settings;
    const std::string expected = "welcome to our website " + std::string(kAuthorSite) + "\n" + rule + "\n" +
                                 "软件名称\xEF\xBC\x9APelmora\n" + "腾讯扣扣\xEF\xBC\x9A" + std::string(kAuthorIm) +
                                 "\n" + "电子邮箱\xEF\xBC\x9A" + std::string(kAuthorEmail) + "\n" + rule + "\n";
    EXPECT_EQ(AboutBlock(), expected);
}

TEST(AboutBlockTest, AuthorInformationWritesTheBlockToStandardOutput) {
    testing::internal::CaptureStdout();
    AuthorInformation();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), AboutBlock());
}

}  // namespace
}  // namespace pelmora::cmd
