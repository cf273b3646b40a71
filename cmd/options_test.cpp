// SPDX-License-Identifier: MIT
// Tests for the option parser: which arguments set -author, which end the
// process, and the exact text written to standard error.
#include "cmd/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelmora::cmd {
namespace {

// Checks the parser at two levels. A table of argument lists goes through ParseOptions, which
// returns its text and status for direct comparison. A second test calls ParseCommandLine with
// hand-built argument vectors and captures standard error, since that function writes the text
// itself. The expected help text is spelled out here rather than taken from the parser, so a
// change to its bytes shows up as a failure.
constexpr std::string_view kHelp = "Usage of ./pelmora:\n  -author\n    \t\n";

std::string Failure(std::string_view message) { return std::string(message) + "\n" + std::string(kHelp); }

// One row of the table. The views in args refer to string literals, so they stay valid for the
// whole test. The author field is compared only when exit_status is unset; in the help and error
// rows it is a placeholder.
struct OptionCase {
    std::vector<std::string_view> args;
    bool author;
    std::optional<int> exit_status;
    std::string stderr_text;
};

TEST(ParseOptionsTest, ArgumentsGiveOptionStatusAndMessage) {
    // In the last row the value is a double quote, a backslash, a tab, the byte 0xFF and a Chinese
    // character. The first two gain a backslash, the tab becomes \t, the invalid byte becomes
    // \xff, and the character stays as it is.
    const std::vector<OptionCase> cases = {
        {{}, false, std::nullopt, ""},
        {{"-author"}, true, std::nullopt, ""},
        {{"--author", "later"}, true, std::nullopt, ""},
        {{"-author=true"}, true, std::nullopt, ""},
        {{"-author=1"}, true, std::nullopt, ""},
        {{"--author=T"}, true, std::nullopt, ""},
        {{"-author=false"}, false, std::nullopt, ""},
        {{"-author=0"}, false, std::nullopt, ""},
        {{"-author=0", "-author"}, true, std::nullopt, ""},
        {{"-author", "-author=False"}, false, std::nullopt, ""},
        // A separate argument is never a value, and the first non-option ends parsing.
        {{"-author", "false"}, true, std::nullopt, ""},
        {{"x", "-author"}, false, std::nullopt, ""},
        {{"-", "-author"}, false, std::nullopt, ""},
        {{"--", "-author"}, false, std::nullopt, ""},
        {{"-author", "x", "-nope"}, true, std::nullopt, ""},
        // Help, with or without a value, wherever it stands among the options.
        {{"-h"}, false, 0, std::string(kHelp)},
        {{"-help"}, false, 0, std::string(kHelp)},
        {{"--help"}, false, 0, std::string(kHelp)},
        {{"-h=1"}, false, 0, std::string(kHelp)},
        {{"-author", "--help=no", "-x"}, false, 0, std::string(kHelp)},
        // Errors.
        {{"-x"}, false, 2, Failure("flag provided but not defined: -x")},
        {{"--x=1"}, false, 2, Failure("flag provided but not defined: -x")},
        {{"-Author"}, false, 2, Failure("flag provided but not defined: -Author")},
        {{"-author", "-x"}, false, 2, Failure("flag provided but not defined: -x")},
        {{"---author"}, false, 2, Failure("bad flag syntax: ---author")},
        {{"-=x"}, false, 2, Failure("bad flag syntax: -=x")},
        {{"--="}, false, 2, Failure("bad flag syntax: --=")},
        {{"-author=yes"}, false, 2, Failure("invalid boolean value \"yes\" for -author: parse error")},
        {{"-author="}, false, 2, Failure("invalid boolean value \"\" for -author: parse error")},
        {{"-author=TRUE "}, false, 2, Failure("invalid boolean value \"TRUE \" for -author: parse error")},
        // Only the first "=" splits; the value is quoted with escapes.
        {{"-author=a=b"}, false, 2, Failure("invalid boolean value \"a=b\" for -author: parse error")},
        {{"-author=\"\\\t\xff汇"},
         false,
         2,
         Failure("invalid boolean value \"\\\"\\\\\\t\\xff汇\" for -author: parse error")},
    };
    for (const OptionCase& c : cases) {
        std::string joined;
        for (std::string_view arg : c.args) joined.append(arg).append(" ");
        // Names the failing row, as every row shares the same expectations.
        SCOPED_TRACE("args: " + joined);
        const ParseOutcome outcome = ParseOptions("./pelmora", c.args);
        // An unset status differs from 0 here, so a help row cannot pass as a normal parse.
        EXPECT_EQ(outcome.exit_status, c.exit_status);
        EXPECT_EQ(outcome.stderr_text, c.stderr_text);
        if (!c.exit_status) {
            EXPECT_EQ(outcome.options.author, c.author);
        }
    }
}

TEST(ParseCommandLineTest, ShowsProgramNameAsInvokedAndCopesWithNoArguments) {
    // Writable arrays, because the argument vector holds pointers to non-const char.
    char program[] = "bin/pel mora";
    char unknown[] = "-q";
    char* argv_with_error[] = {program, unknown, nullptr};
    Options options;
    testing::internal::CaptureStderr();
    // The count of 2 leaves out the closing null pointer, which must not be turned into a view.
    const std::optional<int> status = ParseCommandLine(2, argv_with_error, options);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "flag provided but not defined: -q\nUsage of bin/pel mora:\n  -author\n    \t\n");
    EXPECT_EQ(status, 2);

    char* empty_argv[] = {nullptr};
    testing::internal::CaptureStderr();
    // With a count of 0 the program name becomes empty and argv[0] is not read. No arguments means
    // no text and no status, so the run would go on.
    EXPECT_EQ(ParseCommandLine(0, empty_argv, options), std::nullopt);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The same options object served the failed call, and both calls overwrite it with the default
    // value.
    EXPECT_FALSE(options.author);
}

}  // namespace
}  // namespace pelmora::cmd
