// SPDX-License-Identifier: MIT
// The command line's one option, -author, and the parser that reads it,
// with its help text, error messages and exit statuses.
#include "cmd/options.h"

#include <unistd.h>

#include <array>
#include <vector>

#include "text/quote.h"

namespace pelmora::cmd {
namespace {

// Turns the argument list into an outcome: the option value, an optional exit status and the text
// for standard error. ParseOptions works on views alone and does no output; its errors go through
// Failure, which puts HelpText after the message. ParseCommandLine builds those views from argv,
// writes the text and returns the status to its caller instead of ending the process.
constexpr std::string_view kAuthorName = "author";

std::string HelpText(std::string_view program) {
    std::string text = "Usage of ";
    text += program;
    text += ":\n  -author\n    \t\n";
    return text;
}

// Matching is exact, so "yes", "tRUE" and the empty string give nullopt, which the caller reports
// as an error.
std::optional<bool> ParseBool(std::string_view value) {
    static constexpr std::array<std::string_view, 6> kTrue = {"1", "t", "T", "TRUE", "true", "True"};
    static constexpr std::array<std::string_view, 6> kFalse = {"0", "f", "F", "FALSE", "false", "False"};
    for (std::string_view text : kTrue) {
        if (value == text) return true;
    }
    for (std::string_view text : kFalse) {
        if (value == text) return false;
    }
    return std::nullopt;
}

// The outcome is built afresh, so an -author accepted before the bad argument is dropped.
ParseOutcome Failure(std::string_view program, std::string message) {
    ParseOutcome outcome;
    outcome.exit_status = 2;
    outcome.stderr_text = std::move(message) + "\n" + HelpText(program);
    return outcome;
}

}  // namespace

ParseOutcome ParseOptions(std::string_view program, std::span<const std::string_view> args) {
    ParseOutcome outcome;
    for (std::string_view arg : args) {
        // The size test also keeps arg[1] below within the view.
        if (arg.size() < 2 || arg[0] != '-') break;
        if (arg == "--") break;

        // "---author" loses two dashes and leaves "-author", which the next check rejects.
        std::string_view name = arg.substr(arg[1] == '-' ? 2 : 1);
        if (name.empty() || name[0] == '-' || name[0] == '=') {
            return Failure(program, "bad flag syntax: " + std::string(arg));
        }

        std::optional<std::string_view> value;
        // For "author=a=b" the value is "a=b"; it is taken before the name is cut, since both come
        // from the same view.
        if (const std::size_t equals = name.find('=', 1); equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }

        if (name != kAuthorName) {
            if (name == "h" || name == "help") {
                outcome.exit_status = 0;
                outcome.stderr_text = HelpText(program);
                return outcome;
            }
            return Failure(program, "flag provided but not defined: -" + std::string(name));
        }

        // "-author=" has a value, though an empty one, so it reaches ParseBool and fails.
        if (!value) {
            outcome.options.author = true;
        } else if (const std::optional<bool> parsed = ParseBool(*value)) {
            outcome.options.author = *parsed;
        } else {
            return Failure(program, "invalid boolean value " + text::Quote(*value) + " for -" +
                                        std::string(kAuthorName) + ": parse error");
        }
    }
    return outcome;
}

std::optional<int> ParseCommandLine(int argc, char* const* argv, Options& options) {
    // A process may be started with an empty argument vector.
    const std::string_view program = argc > 0 ? argv[0] : "";
    // The views point into the argv strings, which must outlive the parse.
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);

    ParseOutcome outcome = ParseOptions(program, args);
    if (!outcome.stderr_text.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, outcome.stderr_text.data(), outcome.stderr_text.size());
        (void)written;
    }
    options = outcome.options;
    return outcome.exit_status;
}

}  // namespace pelmora::cmd
