// SPDX-License-Identifier: MIT
// The command line's one option, -author, and the parser that reads it,
// with its help text, error messages and exit statuses.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pelmora::cmd {

struct Options {
    bool author = false;
};

struct ParseOutcome {
    Options options;
    // Set when the process must end now: 0 after help, 2 after an error.
    std::optional<int> exit_status;
    // What belongs on standard error: a message and the help text, or the
    // help text alone, or nothing.
    std::string stderr_text;
};

// Parses `args` (the arguments after the program name). `program` is the
// name shown in the help text, exactly as invoked.
ParseOutcome ParseOptions(std::string_view program, std::span<const std::string_view> args);

// Parses the process's arguments into `options`, writes any message and help
// text to standard error, and returns the exit status when the process must
// end here.
std::optional<int> ParseCommandLine(int argc, char* const* argv, Options& options);

}  // namespace pelmora::cmd
