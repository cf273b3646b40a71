// SPDX-License-Identifier: MIT
// UTF-8 decoding shared by quoting, JSON decoding and width measurement.
// Every byte that does not begin a valid encoding decodes alone, as U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pelmora::text {

inline constexpr char32_t kReplacementChar = 0xFFFD;

struct DecodedRune {
    char32_t rune;     // U+FFFD when !valid
    std::size_t size;  // bytes consumed: 1 when !valid
    bool valid;
};

// Decodes the code point that starts at s[i] (i < s.size()). Overlong forms,
// encoded surrogates, values above U+10FFFF and truncated sequences are
// invalid: only their first byte is consumed.
constexpr DecodedRune DecodeRune(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return {b0, 1, true};
    const DecodedRune bad{kReplacementChar, 1, false};
    std::size_t need;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return bad;
    }
    if (s.size() - i <= need) return bad;
    for (std::size_t k = 1; k <= need; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return bad;
        cp = (cp << 6) | (b & 0x3F);
    }
    return {cp, need + 1, true};
}

// Whether a valid sequence of three bytes starts at s[i] (i < s.size()), as
// DecodeRune would find it: most CJK text, passed without decoding.
constexpr bool IsThreeByteRune(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if ((b0 & 0xF0) != 0xE0 || s.size() - i < 3) return false;
    const auto b1 = static_cast<unsigned char>(s[i + 1]);
    const auto b2 = static_cast<unsigned char>(s[i + 2]);
    if ((b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) return false;
    // Overlong forms and encoded surrogates.
    if (b0 == 0xE0) return b1 >= 0xA0;
    if (b0 == 0xED) return b1 <= 0x9F;
    return true;
}

// Writes the UTF-8 encoding of `cp` (at most U+10FFFF) to `out`; returns its
// length, 1 to 4.
constexpr std::size_t EncodeRune(char32_t cp, char out[4]) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

inline void AppendRune(std::string& out, char32_t cp) {
    char encoded[4];
    out.append(encoded, EncodeRune(cp, encoded));
}

}  // namespace pelmora::text
