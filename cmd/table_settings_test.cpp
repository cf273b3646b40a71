// SPDX-License-Identifier: MIT
// Tests of the settings the entry gives the rate table: they come from this
// process's own variables and working directory, the tab width decided once.
#include "cmd/table_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace pelmora::cmd {
namespace {

// Sets the variables that decide the settings for one test, then puts the
// process's own values back: the tests run under any environment.
class ProcessSettings : public testing::Test {
protected:
    static constexpr std::array kNames = {"PELMORA_EAST_ASIAN", "TABWIDTH", "TS", "VIM_TABSTOP", "PWD"};

    void SetUp() override {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (const char* value = std::getenv(kNames[i])) saved_[i] = value;
            unsetenv(kNames[i]);
        }
    }
    void TearDown() override {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (saved_[i]) {
                setenv(kNames[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
    }

private:
    std::array<std::optional<std::string>, kNames.size()> saved_;
};

TEST_F(ProcessSettings, EastAsianModeFollowsTheProcessOverride) {
    setenv("PELMORA_EAST_ASIAN", "1", 1);
    EXPECT_TRUE(EastAsianModeOfProcess().on);
    setenv("PELMORA_EAST_ASIAN", "0", 1);
    EXPECT_FALSE(EastAsianModeOfProcess().on);
}

TEST_F(ProcessSettings, TabWidthDecidedAtTheFirstAskThenKept) {
    TabWidthOfProcess tab_width;
    setenv("TABWIDTH", "3", 1);
    EXPECT_EQ(tab_width.TabWidth(), 3);
    setenv("TABWIDTH", "6", 1);
    EXPECT_EQ(tab_width.TabWidth(), 3);
    EXPECT_EQ(TabWidthOfProcess().TabWidth(), 6);
}

TEST_F(ProcessSettings, TabWidthFromTheEditorconfigAboveTheWorkingDirectory) {
    const std::filesystem::path top =
        std::filesystem::temp_directory_path() / ("pelmora-table-settings-" + std::to_string(getpid()));
    std::filesystem::create_directories(top / "project");
    std::ofstream(top / ".editorconfig") << "root = true\n[*]\ntab_width = 5\n";
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(top / "project");
    const int width = TabWidthOfProcess().TabWidth();
    std::filesystem::current_path(before);
    std::filesystem::remove_all(top);
    EXPECT_EQ(width, 5);
}

}  // namespace
}  // namespace pelmora::cmd
