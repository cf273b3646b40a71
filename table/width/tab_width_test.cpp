// SPDX-License-Identifier: MIT
// Tests of the tab-width decision: the variables, .editorconfig files in the
// working directory and its parents, project markers and TERM.
#include "table/width/tab_width.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

#include "table/width/editorconfig.h"
#include "table/width/fake_env.h"

namespace pelmora::table::width {
namespace {

namespace fs = std::filesystem;
using Env = FakeEnv;

// With std::nullopt for `dir` the decision gets no directory at all, so only the variables and
// TERM in `vars` can settle it.
int Decide(const Env& vars, const std::optional<fs::path>& dir) {
    return DecideTabWidth(LookupIn(vars), dir ? std::optional(dir->string()) : std::nullopt);
}

// A fresh directory per test, removed afterwards.
class TabWidthDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the directory's name over the six X's, so the pattern has to be a string
        // this method may change.
        std::string pattern = (fs::temp_directory_path() / "tab_width_test.XXXXXX").string();
        // root_ is set only once the directory exists: a failed mkdtemp returns from SetUp here,
        // and TearDown never sees the raw pattern.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    // remove_all deletes a symbolic link itself and not what it points to, which the tests with
    // links into /dev depend on.
    void TearDown() override { fs::remove_all(root_); }

    void Write(const fs::path& relative, const std::string& text) {
        fs::create_directories((root_ / relative).parent_path());
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // in the file before a test calls Decide.
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }

    fs::path root_;
};

TEST(DecideTabWidth, TakesTheFirstPositiveVariable) {
    struct Case {
        Env env;
        int width;
    };
    // A number above the range is held to 32, even one too large for an int, such as 99999999999.
    // Zero, a negative number, an empty value, letters or a space around the digits make the
    // search pass on to the next variable. With " 4" and "4 " both passed over, TERM decides and
    // gives 2. TERM matches "vt52" anywhere in its value and in either case; without a match the
    // result is 8.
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
    // The three sources give different widths, 6, 3 and 2, so each result names the source that
    // won.
    EXPECT_EQ(Decide({{"TS", "6"}}, root_), 6);
    EXPECT_EQ(Decide({{"TERM", "vt52"}}, root_), 3);
}

TEST_F(TabWidthDirTest, FindsTheNearestEditorConfigThatGivesAValue) {
    Write("a/.editorconfig", "[*.py]\nindent_size = 3\n");
    Write("a/b/.editorconfig", "[*.md]\nindent_size = 2\n");  // no value: keep searching
    // Written only to create directory c, which so far has no .editorconfig of its own.
    Write("a/b/c/empty", "");
    EXPECT_EQ(Decide({}, root_ / "a" / "b" / "c"), 3);
    // The file in the starting directory now wins over the 3 found two levels up.
    Write("a/b/c/.editorconfig", "root = true\n[*]\ntab_width = 5\n");
    EXPECT_EQ(Decide({}, root_ / "a" / "b" / "c"), 5);
}

TEST_F(TabWidthDirTest, EditorConfigThatIsNoRegularFileIsNoMatch) {
    // The parent's 6 is what every case must reach: it shows that the odd entry was passed over
    // and the search went on upwards.
    Write(".editorconfig", "[*]\ntab_width = 6\n");
    const fs::path sub = root_ / "sub";
    const fs::path name = sub / ".editorconfig";
    // A FIFO without a writer would block a read for ever, the devices give
    // bytes without end; none is read.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"directory", [&] { fs::create_directory(name); }},
        {"FIFO", [&] { ASSERT_EQ(mkfifo(name.c_str(), 0600), 0); }},
        {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", name); }},
        {"link to /dev/urandom", [&] { fs::create_symlink("/dev/urandom", name); }},
        {"dangling link", [&] { fs::create_symlink(root_ / "gone", name); }},
    };
    for (const auto& [kind, make] : cases) {
        SCOPED_TRACE(kind);
        // Each kind needs a free name, since mkfifo and create_symlink fail on an existing one.
        fs::remove_all(sub);
        fs::create_directory(sub);
        make();
        EXPECT_EQ(Decide({}, sub), 6);
    }
}

TEST_F(TabWidthDirTest, EditorConfigIsReadUpToItsBound) {
    Write(".editorconfig", "[*]\ntab_width = 6\n");
    // Comment lines that fill the bound but for `room` bytes, then `tail`.
    const auto write_sub = [&](std::size_t room, const std::string& tail) {
        // One line is 1024 bytes: the '#', 1022 times 'x' and the line feed.
        const std::string line = "#" + std::string(1022, 'x') + "\n";
        std::string text = "[*]\n";
        while (text.size() + line.size() <= kMaxEditorConfigBytes - room) text += line;
        // A last comment line brings the text to exactly `room` bytes below the bound; the 1 taken
        // off is for its line feed. At least one byte must be left over here, or the unsigned
        // subtraction wraps, so choose `room` with that in mind.
        text += std::string(kMaxEditorConfigBytes - room - text.size() - 1, '#') + "\n";
        Write("sub/.editorconfig", text + tail);
    };
    // The tail is 14 bytes with its line feed, so it fits in 16.
    write_sub(16, "tab_width = 3\n");  // within the bound
    EXPECT_EQ(Decide({}, root_ / "sub"), 3);
    write_sub(0, "tab_width = 3\n");  // beyond it
    EXPECT_EQ(Decide({}, root_ / "sub"), 6);
    // Of the tail's 15 bytes 13 fit, which would read as a valid width of 3. The expected 6 comes
    // from the parent: a line cut by the bound must not count.
    write_sub(13, "tab_width = 32\n");  // cut to "tab_width = 3" by the bound
    EXPECT_EQ(Decide({}, root_ / "sub"), 6);
    // These 13 bytes end exactly at the bound and at the end of the file, so nothing is cut and
    // the line counts.
    write_sub(13, "tab_width = 3");  // the whole file, the last line without its line feed
    EXPECT_EQ(Decide({}, root_ / "sub"), 3);
}

TEST_F(TabWidthDirTest, SearchGoesUpFromNamesWithTrailingSlashes) {
    Write("a/.editorconfig", "[*]\ntab_width = 5\n");
    Write("a/b/empty", "");
    // Joined as a string so that both slashes reach the search as written; the answer lies one
    // level above b.
    EXPECT_EQ(Decide({}, fs::path(root_.string() + "/a/b//")), 5);
}

TEST_F(TabWidthDirTest, EditorConfigGoesBeforeMarkers) {
    Write("package.json", "{}");
    Write(".editorconfig", "[*]\nindent_size = 2\n");
    // The marker alone would give 4, so 2 can only come from the file.
    EXPECT_EQ(Decide({}, root_), 2);
}

TEST_F(TabWidthDirTest, MarkerNamesAndPatternsGiveFour) {
    // Directories count as well as files; a trailing slash makes one here.
    for (const char* entry : {"package.json", "go.mod", "go.sum", "Pipfile", "build.gradle.kts", "x.go", ".hidden.py",
                              ".py", "lib.rs", "App.java", "index.ts", "Cargo.toml/", "src.js/"}) {
        SCOPED_TRACE(entry);
        // The directory is emptied for each entry, so that a marker left from the round before
        // cannot give the 4.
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

// Near misses: a longer extension, a marker name with more after it, and a marker name in
// capitals.
TEST_F(TabWidthDirTest, OtherEntriesGiveNoMarker) {
    Write("README.md", "");
    Write("x.pyc", "");
    Write("go.mod.bak", "");
    Write("PACKAGE.JSON", "");
    Write("sub/package.json", "");  // markers count only in the working directory itself
    EXPECT_EQ(Decide({}, root_), 8);
    // With no marker found, TERM is still consulted.
    EXPECT_EQ(Decide({{"TERM", "vt52"}}, root_), 2);
}

TEST_F(TabWidthDirTest, MissingDirectoryIsNoMatch) { EXPECT_EQ(Decide({}, root_ / "gone"), 8); }

TEST(FixedTabWidth, HeldToTheWidthsATabMayHave) {
    // Numbers below 1 become 1 and numbers above kMaxTabWidth become kMaxTabWidth, unlike the
    // variables, where "0" is passed over.
    for (const auto& [given, held] :
         {std::pair{3, 3}, {0, 1}, {-7, 1}, {kMaxTabWidth, kMaxTabWidth}, {99, kMaxTabWidth}}) {
        EXPECT_EQ(FixedTabWidth(given).TabWidth(), held) << given;
    }
}

}  // namespace
}  // namespace pelmora::table::width
