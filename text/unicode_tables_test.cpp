// SPDX-License-Identifier: MIT
// Spot checks of the three generated tables against known properties, at
// block edges and where the ordered width rules disagree with the raw data.
#include <gtest/gtest.h>

#include "text/case_fold.h"
#include "text/printable.h"
#include "text/width_class.h"

namespace pelmora::text {
namespace {

// Neighbouring rows pin both sides of a class change: U+2573 is ambiguous but U+257F narrow,
// U+1F1E5 narrow but U+1F1E6 wide, U+2FFFD wide but U+2FFFE narrow. The rows start at U+0080,
// below which the class has no meaning, and end with U+110000, which must fall back to narrow.
TEST(WidthClassOf, FollowsTheOrderedRules) {
    struct Case {
        char32_t cp;
        WidthClass expected;
    };
    const Case cases[] = {
        {0x0080, WidthClass::kZero},       {0x009F, WidthClass::kZero},  // C1 controls
        {0x00A0, WidthClass::kNarrow},     {0x00A1, WidthClass::kAmbiguous},
        {0x00AD, WidthClass::kZero},                                     // Cf before A
        {0x0300, WidthClass::kZero},       {0x036F, WidthClass::kZero},  // Mn before A
        {0x0897, WidthClass::kNarrow},                                   // Mn only since 16.0
        {0x1100, WidthClass::kWide},       {0x115F, WidthClass::kWide},
        {0x200B, WidthClass::kZero},       {0x2028, WidthClass::kZero},
        {0x2029, WidthClass::kZero},       {0x2500, WidthClass::kAmbiguous},
        {0x2573, WidthClass::kAmbiguous},  {0x257F, WidthClass::kNarrow},
        {0x302A, WidthClass::kZero},       {0x302E, WidthClass::kWide},
        {0x3400, WidthClass::kWide},       {0x4DBF, WidthClass::kWide},
        {0xE000, WidthClass::kAmbiguous},  {0xF8FF, WidthClass::kAmbiguous},
        {0xFAFF, WidthClass::kWide},  // unassigned, W block
        {0xFE0F, WidthClass::kZero},       {0xFF01, WidthClass::kWide},
        {0xFF71, WidthClass::kNarrow},     {0xFFFD, WidthClass::kNarrow},
        {0xFFFE, WidthClass::kZero},       {0xFFFF, WidthClass::kZero},
        {0x1171E, WidthClass::kZero},      {0x16FE4, WidthClass::kZero},
        {0x16FF0, WidthClass::kWide},      {0x1F1E5, WidthClass::kNarrow},
        {0x1F1E6, WidthClass::kWide},      {0x1F1FF, WidthClass::kWide},
        {0x1F3FD, WidthClass::kWide},      {0x1F44D, WidthClass::kWide},
        {0x20000, WidthClass::kWide},      {0x2FFFD, WidthClass::kWide},
        {0x2FFFE, WidthClass::kNarrow},    {0x3FFFD, WidthClass::kWide},
        {0x40000, WidthClass::kNarrow},    {0xE0001, WidthClass::kZero},
        {0xE0100, WidthClass::kZero},      {0xE01EF, WidthClass::kZero},
        {0xF0000, WidthClass::kAmbiguous}, {0x10FFFD, WidthClass::kAmbiguous},
        {0x10FFFF, WidthClass::kNarrow},   {0x110000, WidthClass::kNarrow},
    };
    for (const Case& c : cases) {
        // The message names the failing row, since the loop goes on after a mismatch. The cast
        // makes the code point print as a number; C++20 deletes streaming a char32_t to a narrow
        // stream.
        EXPECT_EQ(WidthClassOf(c.cp), c.expected) << std::hex << "U+" << static_cast<unsigned>(c.cp);
    }
}

TEST(IsPrintable, TakesLettersMarksNumbersPunctuationSymbolsAndTheSpace) {
    for (char32_t cp : {U' ', U'a', U'~', U'\u00A1', U'\u00E9', U'\u0301', U'\u0663', U'\u20AC', U'\u7F8E',
                        U'\U0001F44D', U'\U0001171E', U'\U00020000'}) {
        EXPECT_TRUE(IsPrintable(cp)) << std::hex << static_cast<unsigned>(cp);
    }
    // Numeric values, because a character literal cannot name a surrogate or a value above
    // U+10FFFF. U+00A0 and U+3000 are spaces too, yet only the ASCII one counts as printable. The
    // last two values must be rejected by range, as a staged lookup holds only up to U+10FFFF.
    for (char32_t cp : {char32_t{0x00}, char32_t{0x09}, char32_t{0x7F}, char32_t{0x85}, char32_t{0xA0}, char32_t{0xAD},
                        char32_t{0x0897},  // unassigned in 15.0
                        char32_t{0x2028}, char32_t{0x3000}, char32_t{0xD800}, char32_t{0xE000}, char32_t{0xFFFF},
                        char32_t{0x10FFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
        EXPECT_FALSE(IsPrintable(cp)) << std::hex << static_cast<unsigned>(cp);
    }
}

TEST(AsciiFold, LowersAsciiLettersAndFoldsOnlyLongSAndKelvin) {
    EXPECT_EQ(AsciiFold(U'A'), 'a');
    EXPECT_EQ(AsciiFold(U'Z'), 'z');
    EXPECT_EQ(AsciiFold(U'a'), 'a');
    // '[' and '@' sit just outside A to Z; setting bit 0x20 without a range check would turn them
    // into '{' and '`'.
    EXPECT_EQ(AsciiFold(U'['), '[');
    EXPECT_EQ(AsciiFold(U'@'), '@');
    // U+0000 folds to itself, so its result equals the "no ASCII fold" answer and a caller cannot
    // tell the two apart.
    EXPECT_EQ(AsciiFold(0x00), 0);
    EXPECT_EQ(AsciiFold(0x017F), 's');  // long s
    EXPECT_EQ(AsciiFold(0x212A), 'k');  // Kelvin sign
    // U+0130 gives 0 here although AsciiLower maps it to 'i': simple folding has no ASCII result
    // for it.
    for (char32_t cp : {char32_t{0x80}, char32_t{0xC0}, char32_t{0x0130}, char32_t{0x212B}, char32_t{0xFF21},
                        char32_t{0x10FFFF}, char32_t{0x110000}}) {
        EXPECT_EQ(AsciiFold(cp), 0) << std::hex << static_cast<unsigned>(cp);
    }
}

TEST(AsciiLower, LowersUpperCaseLettersWhoseLowerCaseIsAscii) {
    EXPECT_EQ(AsciiLower(U'A'), 'a');
    EXPECT_EQ(AsciiLower(U'Z'), 'z');
    EXPECT_EQ(AsciiLower(0x0130), 'i');  // capital I with dot above
    EXPECT_EQ(AsciiLower(0x212A), 'k');  // Kelvin sign
    // Letters already in lower case give 0 as well, long s included; LowerForAsciiMatching then
    // copies their bytes unchanged.
    for (char32_t cp : {char32_t{U'a'}, char32_t{U'@'}, char32_t{U'['}, char32_t{0x017F}, char32_t{0x212B},
                        char32_t{0xFF21}, char32_t{0x110000}}) {
        EXPECT_EQ(AsciiLower(cp), 0) << std::hex << static_cast<unsigned>(cp);
    }
}

TEST(LowerForAsciiMatching, LowersWhatCanMatchAndKeepsEveryOtherByte) {
    EXPECT_EQ(LowerForAsciiMatching("XTerm-256Color"), "xterm-256color");
    // The Kelvin sign takes three bytes in UTF-8 and its lower case one, so seven bytes become
    // five: offsets into the input do not carry over to the result.
    EXPECT_EQ(LowerForAsciiMatching("\u212Aitty"), "kitty");
    EXPECT_EQ(LowerForAsciiMatching("\u0130TERM2"), "iterm2");
    // The lead byte E2 expects two continuation bytes, but 'Z' is none, so E2 and 84 are each kept
    // as single invalid bytes and 'Z' is still decoded and lowered.
    EXPECT_EQ(LowerForAsciiMatching("\u00C9\xff\xe2\x84Z"), "\u00C9\xff\xe2\x84z");  // É, a bad byte, a cut rune
}

}  // namespace
}  // namespace pelmora::text
