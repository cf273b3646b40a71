// SPDX-License-Identifier: MIT
// Tests of display width: single bytes, escapes, invalid UTF-8, width
// classes in both modes, box-drawing narrowing and tabs.
#include "table/width/width.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "table/width/unasked_tab_width.h"
#include "text/utf8.h"
#include "text/width_class.h"

namespace pelmora::table::width {
namespace {

// The first flag makes ambiguous code points two columns wide; the second keeps U+2500 to U+257F
// at one column even so.
constexpr EastAsianMode kOff{false, false};
constexpr EastAsianMode kOn{true, false};
constexpr EastAsianMode kOnNarrowed{true, true};

// Passing this source also checks that the tab width is not asked for: one call to it fails the
// running test.
UnaskedTabWidth no_tab;
FixedTabWidth five(5);

// `off` and `on` are the columns expected with the East Asian mode off and on. `name` becomes part
// of the test's name, so it must be unique and hold only letters, digits and underscores.
struct Case {
    const char* name;
    std::string text;
    std::size_t off;
    std::size_t on;
};

class DisplayWidthTest : public ::testing::TestWithParam<Case> {};

TEST_P(DisplayWidthTest, CountsColumnsInBothModes) {
    const Case& c = GetParam();
    EXPECT_EQ(DisplayWidth(c.text, {kOff, no_tab}), c.off);
    EXPECT_EQ(DisplayWidth(c.text, {kOn, no_tab}), c.on);
    // None of the texts holds a tab or a line feed.
    EXPECT_EQ(SingleLineWidth(c.text, {kOff, no_tab}), c.off);
    EXPECT_EQ(SingleLineWidth(c.text, {kOn, no_tab}), c.on);
}

// A lone control byte counts 1, but inside a longer text it counts 0, so "abc\r\x01\x7f" is 3.
// Bytes that form no valid sequence count 1 each: E9 before "AB" gives 1 + 2 = 3. An escape
// sequence without its end is not deleted: ESC counts 0 and "[31" counts 3. In the last case the
// deletion brings E4 and B8 AD together as one ideograph of 2 columns, so sequences must be
// deleted before the text is decoded.
INSTANTIATE_TEST_SUITE_P(
    Texts, DisplayWidthTest,
    ::testing::Values(
        Case{"Empty", "", 0, 0}, Case{"Space", " ", 1, 1}, Case{"LoneCarriageReturn", "\r", 1, 1},
        Case{"LoneControl", "\x01", 1, 1}, Case{"LoneEscape", "\x1b", 1, 1}, Case{"LoneDelete", "\x7f", 1, 1},
        Case{"ControlsInsideText", "abc\r\x01\x7f", 3, 3}, Case{"LoneInvalidByte", "\xff", 1, 1},
        Case{"TruncatedSequence", "\xe4\xb8", 2, 2},
        Case{"IdeographCutByAscii",
             "\xe4\xb8"
             "A",
             3, 3},
        Case{"IdeographLeadWithoutContinuations",
             "\xe9"
             "AB",
             3, 3},
        Case{"StrayContinuationAndOverlong", "\x80\xc0\xaf", 3, 3}, Case{"EncodedSurrogate", "\xed\xa0\x80", 3, 3},
        Case{"CombiningAcute", "e\u0301", 1, 1}, Case{"TwoIdeographs", "\u7f8e\u5143", 4, 4},
        Case{"IdeographicSpace", "\u3000", 2, 2}, Case{"HalfwidthKatakana", "\uff71", 1, 1},
        Case{"AmbiguousPunctuation", "\u00b7\u2014\u2026\u201c", 4, 8}, Case{"BoxLine", "\u2500", 1, 2},
        Case{"ReplacementCharacter", "\ufffd", 1, 1}, Case{"ZeroWidthSoftHyphenC1", "\u200b\u00ad\u0085", 0, 0},
        Case{"LineAndParagraphSeparators", "\u2028\u2029", 0, 0},
        Case{"NonCharactersFFFEFFFF", "\xef\xbf\xbe\xef\xbf\xbf", 0, 0}, Case{"ThumbsUp", "\U0001F44D", 2, 2},
        Case{"ThumbsUpSkinTone", "\U0001F44D\U0001F3FD", 4, 4},
        Case{"HeartWithVariationSelector", "\u2764\ufe0f", 1, 1}, Case{"Flag", "\U0001F1E8\U0001F1F3", 4, 4},
        Case{"FamilyWithJoiners", "\U0001F468\u200d\U0001F469\u200d\U0001F467", 6, 6},
        Case{"KeycapOne", "1\ufe0f\u20e3", 1, 1}, Case{"PrivateUse", "\ue000", 1, 2},
        Case{"SupplementaryPrivateUse", "\U000F0000\U0010FFFD", 2, 4},
        Case{"MarkOfUnicode15CountsZero", "\U0001171E", 0, 0},
        Case{"WideNonSpacingMarks", "\u302a\u302b\u302c\u302d\u3099\u309a\U00016FE4", 0, 0},
        Case{"WideSpacingMarks", "\u302e\u302f\U00016FF0\U00016FF1", 8, 8},
        Case{"AmbiguousMarksAndSelectors", "\u0300\u036f\ufe00\U000E0100", 0, 0},
        Case{"MarkNewerThanUnicode15", "\u0897", 1, 1},
        Case{"UnassignedInWideBlocks", "\U0002FFFD\U0003FFFD\ufaff", 6, 6},
        Case{"UnassignedOutsideWideBlocks", "\U0002FFFE\U000E0000", 2, 2},
        Case{"ColouredByCsi", "\x1b[31mabc\x1b[0m", 3, 3}, Case{"OnlyEmptyCsi", "\x1b[m", 0, 0},
        Case{"OscEndedByBel",
             "\x1b]0;title\x07"
             "ab",
             2, 2},
        Case{"OscEndedByStringTerminator", "a\x1b]8;;http://x\x1b\\b", 2, 2},
        Case{"CsiWithoutFinalByte", "\x1b[31", 3, 3}, Case{"OtherEscape", "\x1b(B", 2, 2},
        Case{"DeletionJoinsSequence", "\xe4\x1b[1m\xb8\xad", 2, 2}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// Every code point of three bytes counts as the width table has it, in both
// modes: the common ideographs among them (U+4000 to U+9FFF) are counted
// without a lookup, and that must agree with the table, at its edges too.
TEST(DisplayWidthThreeByteCodePoints, CountAsTheWidthTableHasThem) {
    // U+0800 is the first code point that takes three bytes in UTF-8 and U+FFFF the last.
    for (char32_t cp = 0x800; cp <= 0xFFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;  // surrogates have no encoding
        char encoded[4];
        // The view borrows `encoded` and takes its length from EncodeRune, so it is good only
        // within this round.
        const std::string_view text(encoded, text::EncodeRune(cp, encoded));
        const text::WidthClass width_class = text::WidthClassOf(cp);
        // The expected widths are built up in steps. For U+2500, which is ambiguous, `narrow` and
        // `off` are 1 and `on` is 2; a wide code point has 2 in both modes.
        const std::size_t narrow = width_class == text::WidthClass::kZero ? 0 : 1;
        const std::size_t off = width_class == text::WidthClass::kWide ? 2 : narrow;
        const std::size_t on = width_class == text::WidthClass::kAmbiguous ? 2 : off;
        // ASSERT ends the test at the first mismatch instead of reporting thousands. Each function
        // is checked in one mode, which covers both summing loops: the one that stops at ESC only
        // and the one that also stops at tabs and line feeds.
        ASSERT_EQ(DisplayWidth(text, {kOff, no_tab}), off) << std::hex << static_cast<unsigned>(cp);
        ASSERT_EQ(SingleLineWidth(text, {kOn, no_tab}), on) << std::hex << static_cast<unsigned>(cp);
    }
}

TEST(DisplayWidthNarrowing, KeepsOnlyBoxLinesNarrow) {
    // Both code points are ambiguous and lie in the narrowed range: 1 + 1 when narrowed, 2 + 2
    // when not.
    const std::string box_lines = "\u2500\u2573";
    EXPECT_EQ(DisplayWidth(box_lines, {kOnNarrowed, no_tab}), 2u);
    EXPECT_EQ(DisplayWidth(box_lines, {kOn, no_tab}), 4u);
    // U+2580 is the first code point past the range, so it stays at 2, as U+00B7 does.
    EXPECT_EQ(DisplayWidth("\u00b7\u2580", {kOnNarrowed, no_tab}), 4u);  // not U+2500..U+257F
}

TEST(DisplayWidthTab, CountsTheTabWidthAloneAndInsideText) {
    // A single byte takes its own branch in Width, where a tab must not count 1 as other lone
    // control bytes do.
    EXPECT_EQ(DisplayWidth("\t", {kOff, five}), 5u);
    // 1 + 5 + 1 + 5.
    EXPECT_EQ(DisplayWidth("a\tb\t", {kOff, five}), 12u);
    // The first pass stops at ESC; the text is then summed again without the sequence, which
    // leaves only the tab.
    EXPECT_EQ(DisplayWidth("\x1b[1m\t", {kOff, five}), 5u);
}

TEST(SingleLineWidthTest, MarksATabOrLineFeedWithoutAskingTheTabWidth) {
    // The texts take different ways to the same answer: a lone byte is checked directly, "a\tb"
    // stops the sum at its tab, and the last two stop at ESC first, so the whole text is searched
    // for a tab or line feed.
    for (const std::string_view text : {"\t", "\n", "a\tb", "\u00b7\n", "\x1b[1m\t", "\x1b[\tm"}) {
        EXPECT_EQ(SingleLineWidth(text, {kOn, no_tab}), kNotSingleLine) << ::testing::PrintToString(text);
    }
}

TEST(ExpandedDisplayWidthTest, CountsEachTabAsTheSpacesItBecomes) {
    // Only inside an escape sequence does a tab count otherwise than in
    // DisplayWidth: its spaces can belong to the sequence.
    EXPECT_EQ(ExpandedDisplayWidth("\t", {kOff, five}), 5u);
    // Outside escape sequences the result is the same as DisplayWidth gives.
    EXPECT_EQ(ExpandedDisplayWidth("a\tb\t", {kOff, five}), 12u);
    // The tab's five spaces are allowed before the final "m", so the sequence is complete and all
    // of it is deleted.
    EXPECT_EQ(ExpandedDisplayWidth("\x1b[\tm", {kOff, five}), 0u);
    // Read as a tab, it breaks the sequence off and nothing is deleted: ESC 0, "[" 1, the tab 5
    // and "m" 1.
    EXPECT_EQ(DisplayWidth("\x1b[\tm", {kOff, five}), 7u);
    // U+00B7 counts 2 in this mode, the sequence up to "q" takes in the first tab's spaces and
    // counts 0, and the last tab counts 5.
    EXPECT_EQ(ExpandedDisplayWidth("\u00b7\x1b[1\tq\t", {kOn, five}), 7u);
    // An escape sequence alone, without a tab, must not cause the tab width to be asked for.
    EXPECT_EQ(ExpandedDisplayWidth("\u00b7\x1b[1m", {kOn, no_tab}), 2u);
}

}  // namespace
}  // namespace pelmora::table::width
