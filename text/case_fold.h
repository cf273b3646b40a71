// SPDX-License-Identifier: MIT
// Letter case beyond ASCII: folding for matching JSON keys, lower case for
// matching environment values. Generated data (case_fold_table.cpp).
#pragma once

#include <string>
#include <string_view>

#include "text/utf8.h"

namespace pelmora::text {

// The lower-case ASCII letter or character that `c` maps to under Unicode
// simple case folding, or 0 when `c` does not fold to ASCII.
char AsciiFold(char32_t c);

// The ASCII letter that is the Unicode simple lower case of `c` (A to Z,
// U+0130, U+212A), or 0 when `c` is no such upper-case letter.
char AsciiLower(char32_t c);

// `text` in lower case as far as matching it against ASCII names can tell:
// the letters whose lower case is ASCII are lowered, every other byte is
// kept (a non-ASCII lower case can never match an ASCII name).
inline std::string LowerForAsciiMatching(std::string_view text) {
    std::string lower;
    lower.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const DecodedRune rune = DecodeRune(text, i);
        if (const char letter = rune.valid ? AsciiLower(rune.rune) : 0) {
            lower += letter;
        } else {
            lower.append(text.substr(i, rune.size));
        }
        i += rune.size;
    }
    return lower;
}

}  // namespace pelmora::text
