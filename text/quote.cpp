// SPDX-License-Identifier: MIT
// Quoted rendering of arbitrary bytes with backslash escapes, used wherever a
// message shows a value it was given: option values, addresses, JSON bytes.
#include "text/quote.h"

#include "text/printable.h"
#include "text/utf8.h"

namespace pelmora::text {
namespace {

// Appends `digits` lower-case hex digits of `value`, most significant first.
void AppendHex(std::string& out, char32_t value, int digits) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    // Leading zeros are kept: 0x85 with four digits is taken at shifts 12, 8, 4 and 0 and gives
    // 0085.
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out += kHexDigits[(value >> shift) & 0xF];
    }
}

void AppendEscapedRune(std::string& out, char32_t rune, std::string_view encoded, bool quoted) {
    // Must come before the printable check, since both characters are printable and would be
    // copied bare, ending the quoted text early or passing for an escape.
    if (quoted && (rune == '"' || rune == '\\')) {
        out += '\\';
        out += static_cast<char>(rune);
        return;
    }
    if (IsPrintable(rune)) {
        out += encoded;
        return;
    }
    switch (rune) {
        case '\a': out += "\\a"; return;
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        case '\v': out += "\\v"; return;
        default: break;
    }
    if (rune < 0x20 || rune == 0x7F) {
        out += "\\x";
        AppendHex(out, rune, 2);
    } else if (rune <= 0xFFFF) {
        out += "\\u";
        AppendHex(out, rune, 4);
    } else {
        out += "\\U";
        AppendHex(out, rune, 8);
    }
}

void AppendEscaped(std::string& out, std::string_view text, bool quoted) {
    for (std::size_t i = 0; i < text.size();) {
        const DecodedRune decoded = DecodeRune(text, i);
        if (decoded.valid) {
            AppendEscapedRune(out, decoded.rune, text.substr(i, decoded.size), quoted);
        } else {
            // Shows the raw byte, not the decoded rune, so a truncated "\xe6\xb1" appears as
            // \xe6\xb1. This relies on DecodeRune giving size 1 for an invalid byte; a larger size
            // would drop bytes from the message.
            out += "\\x";
            AppendHex(out, static_cast<unsigned char>(text[i]), 2);
        }
        i += decoded.size;
    }
}

}  // namespace

std::string Quote(std::string_view text) {
    std::string out;
    // Enough when nothing is escaped; each escape makes the string longer and may make it grow.
    out.reserve(text.size() + 2);
    out += '"';
    AppendEscaped(out, text, true);
    out += '"';
    return out;
}

std::string EscapeUnprintable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text, false);
    return out;
}

std::string QuoteByte(char c) {
    // Where char is signed, 0x80 and above would be negative and turn into a huge value on the way
    // to AppendHex.
    const auto b = static_cast<unsigned char>(c);
    std::string out{'\''};
    if (b == '\'' || b == '\\') {
        out += '\\';
        out += c;
    } else if (b >= 0x20 && b < 0x7F) {
        out += c;
    } else {
        // No named escapes here, unlike in Quote: a line feed shows as \x0a.
        out += "\\x";
        AppendHex(out, b, 2);
    }
    out += '\'';
    return out;
}

}  // namespace pelmora::text
