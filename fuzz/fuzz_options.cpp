// SPDX-License-Identifier: MIT
// Fuzz target: the option parser and the quoting of option values. Input
// bytes split at NUL into the arguments; the whole input is also quoted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/options.h"
#include "fuzz/split_input.h"
#include "text/quote.h"
#include "text/utf8.h"

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;  // quoting writes lower-case digits only
}

// Reads `count` hex digits at quoted[i]; aborts when they are not there.
char32_t ReadHex(std::string_view quoted, std::size_t& i, int count) {
    char32_t value = 0;
    for (int k = 0; k < count; ++k, ++i) {
        if (i >= quoted.size() || HexDigit(quoted[i]) < 0) std::abort();
        value = value * 16 + static_cast<char32_t>(HexDigit(quoted[i]));
    }
    return value;
}

// The text between the quotes, checked to be printable ASCII or printable
// UTF-8 with well-formed escapes, and turned back into the original bytes.
std::string Unquote(std::string_view quoted) {
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') std::abort();
    const std::string_view inner = quoted.substr(1, quoted.size() - 2);
    std::string original;
    for (std::size_t i = 0; i < inner.size();) {
        const auto byte = static_cast<unsigned char>(inner[i]);
        if (byte >= 0x80) {
            const pelmora::text::DecodedRune rune = pelmora::text::DecodeRune(inner, i);
            if (!rune.valid) std::abort();
            original.append(inner.substr(i, rune.size));
            i += rune.size;
            continue;
        }
        if (byte < 0x20 || byte == 0x7F || byte == '"') std::abort();
        if (byte != '\\') {
            original += inner[i++];
            continue;
        }
        if (++i == inner.size()) std::abort();
        const char kind = inner[i++];
        switch (kind) {
            case '"':
            case '\\': original += kind; break;
            case 'a': original += '\a'; break;
            case 'b': original += '\b'; break;
            case 'f': original += '\f'; break;
            case 'n': original += '\n'; break;
            case 'r': original += '\r'; break;
            case 't': original += '\t'; break;
            case 'v': original += '\v'; break;
            case 'x': original += static_cast<char>(ReadHex(inner, i, 2)); break;
            case 'u': pelmora::text::AppendRune(original, ReadHex(inner, i, 4)); break;
            case 'U': pelmora::text::AppendRune(original, ReadHex(inner, i, 8)); break;
            default: std::abort();
        }
    }
    return original;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (Unquote(pelmora::text::Quote(input)) != input) std::abort();

    const std::vector<std::string_view> args = pelmora::fuzz::SplitAtNul(input);
    const std::string_view program = args.front();
    const pelmora::cmd::ParseOutcome outcome = pelmora::cmd::ParseOptions(program, std::span(args).subspan(1));
    const std::string help = "Usage of " + std::string(program) + ":\n  -author\n    \t\n";
    if (!outcome.exit_status) {
        if (!outcome.stderr_text.empty()) std::abort();
    } else if (*outcome.exit_status == 0) {
        if (outcome.stderr_text != help) std::abort();
    } else if (*outcome.exit_status == 2) {
        // The message, then the help text.
        if (!std::string_view(outcome.stderr_text).ends_with("\n" + help)) std::abort();
    } else {
        std::abort();
    }
    return 0;
}
