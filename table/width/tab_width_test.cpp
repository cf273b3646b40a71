// Tests of the tab-width decision: the variables, .editorconfig files in the
// working directory and its parents, project markers and TERM.
#include "table/width/tab_width.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "table/width/fake_env.h"

namespace pelmora::width {
namespace {

namespace fs = std::filesystem;
using Env = FakeEnv;

int Decide(const Env& vars, const std::optional<fs::path>& dir) { return DecideTabWidth(LookupIn(vars), dir); }

// A fresh directory per test, removed afterwards.
class TabWidthDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tab_width_test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    void Write(const fs::path& relative, const std::string& text) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }

    fs::path root_;
};

TEST(DecideTabWidth, TakesTheFirstPositiveVariable) {
    struct Case {
        Env env;
        int width;
    };
    const Case cases[] = {
        {{{"TABWIDTH", "4"}}, 4},
        {{{"TABWIDTH", "100"}}, 32},
        {{{"TABWIDTH", "0"}, {"TS", "3"}}, 3},
        {{{"TABWIDTH", "abc"}, {"TS", "3"}}, 3},
        {{{"TABWIDTH", "+7"}}, 7},
        {{{"TABWIDTH", "99999999999"}}, 32},
        {{{"TABWIDTH", "-99999999999"}, {"TS", ""}, {"VIM_TABSTOP", "5"}}, 5},
        {{{"TABWIDTH", " 4"}, {"TS", "4 "}, {"TERM", "vt52"}}, 2},
        {{{"TERM", "VT52"}}, 2},
        {{{"TERM", "xterm-vt52x"}}, 2},
        {{{"TERM", "vt100"}}, 8},
        {{}, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decide(c.env, std::nullopt), c.width) << ::testing::PrintToString(c.env);
    }
}

TEST_F(TabWidthDirTest, VariablesGoBeforeFilesAndFilesBeforeTerm) {
    Write(".editorconfig", "[*]\nindent_size = 3\n");
    EXPECT_EQ(Decide({{"TS", "6"}}, root_), 6);
    EXPECT_EQ(Decide({{"TERM", "vt52"}}, root_), 3);
}

TEST_F(TabWidthDirTest, FindsTheNearestEditorConfigThatGivesAValue) {
    Write("a/.editorconfig", "[*.py]\nindent_size = 3\n");
    Write("a/b/.editorconfig", "[*.md]\nindent_size = 2\n");  // no value: keep searching
    Write("a/b/c/empty", "");
    EXPECT_EQ(Decide({}, root_ / "a" / "b" / "c"), 3);
    Write("a/b/c/.editorconfig", "root = true\n[*]\ntab_width = 5\n");
    EXPECT_EQ(Decide({}, root_ / "a" / "b" / "c"), 5);
}

TEST_F(TabWidthDirTest, UnreadableEditorConfigIsNoMatch) {
    Write(".editorconfig", "[*]\ntab_width = 6\n");
    fs::create_directories(root_ / "sub" / ".editorconfig");  // a directory cannot be read
    EXPECT_EQ(Decide({}, root_ / "sub"), 6);
}

TEST_F(TabWidthDirTest, EditorConfigGoesBeforeMarkers) {
    Write("package.json", "{}");
    Write(".editorconfig", "[*]\nindent_size = 2\n");
    EXPECT_EQ(Decide({}, root_), 2);
}

TEST_F(TabWidthDirTest, MarkerNamesAndPatternsGiveFour) {
    // Directories count as well as files; a trailing slash makes one here.
    for (const char* entry : {"package.json", "go.mod", "go.sum", "Pipfile", "build.gradle.kts",
                              "x.go", ".hidden.py", ".py", "lib.rs", "App.java", "index.ts",
                              "Cargo.toml/", "src.js/"}) {
        SCOPED_TRACE(entry);
        fs::remove_all(root_);
        fs::create_directory(root_);
        if (std::string_view(entry).ends_with('/')) {
            fs::create_directory(root_ / entry);
        } else {
            Write(entry, "");
        }
        EXPECT_EQ(Decide({}, root_), 4);
    }
}

TEST_F(TabWidthDirTest, OtherEntriesGiveNoMarker) {
    Write("README.md", "");
    Write("x.pyc", "");
    Write("go.mod.bak", "");
    Write("PACKAGE.JSON", "");
    Write("sub/package.json", "");  // markers count only in the working directory itself
    EXPECT_EQ(Decide({}, root_), 8);
    EXPECT_EQ(Decide({{"TERM", "vt52"}}, root_), 2);
}

TEST_F(TabWidthDirTest, MissingDirectoryIsNoMatch) {
    EXPECT_EQ(Decide({}, root_ / "gone"), 8);
}

}  // namespace
}  // namespace pelmora::width
