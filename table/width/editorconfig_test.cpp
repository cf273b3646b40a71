// SPDX-License-Identifier: MIT
// Tests of reading one .editorconfig file for the tab width: sections,
// keys, values and the line-length limit.
#include "table/width/editorconfig.h"

#include <gtest/gtest.h>

#include <string>

namespace pelmora::table::width {
namespace {

// Taking a std::string lets rows and concatenated texts be passed alike. The parser only views the
// text, and its result is a plain number, so a temporary argument is fine.
std::optional<int> Read(const std::string& text) { return ReadEditorConfig(text); }

TEST(ReadEditorConfig, TakesTheFirstValidValueOfAQualifyingSection) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<int> width;
    };
    const Case cases[] = {
        {"AnyFile", "[*]\nindent_size = 2\n", 2},
        {"TabWidthKey", "[*]\ntab_width=6", 6},
        {"FirstKeyWins", "[*]\ntab_width = 3\nindent_size = 5\n", 3},
        {"KeyBeforeAnySection", "indent_size = 2\n[*]\n", std::nullopt},
        {"IndentSizeTab", "[*]\nindent_size = tab\ntab_width = 4\n", 4},
        {"ZeroNegativeAndOutOfRange", "[*]\nindent_size = 0\nindent_size = -3\nindent_size = 2147483648\n",
         std::nullopt},
        {"CappedAt32", "[*]\nindent_size = 2147483647\n", 32},
        {"PlusSign", "[*]\nindent_size = +3\n", 3},
        {"KeyIsCaseSensitive", "[*]\nIndent_Size = 3\n", std::nullopt},
        {"ValueWithComment", "[*]\nindent_size = 3 # three\n", std::nullopt},
        {"LineWithoutEquals", "[*]\nindent_size\n", std::nullopt},
        {"SplitAtFirstEquals", "[*]\nindent_size = =3\n", std::nullopt},
        {"JsonQualifiesThroughJs", "[*.json]\nindent_size = 2\n", 2},
        {"BraceListDoesNotQualify", "[*.{js,py}]\nindent_size = 2\n", std::nullopt},
        {"MarkerExtension", "[*.go]\ntab_width = 4\n", 4},
        {"OtherSection", "[*.md]\nindent_size = 2\n", std::nullopt},
        {"LaterSectionEndsQualifying", "[*]\n[Makefile]\nindent_size = 2\n", std::nullopt},
        {"LaterSectionQualifies", "[*.md]\nindent_size = 2\n[*.py]\nindent_size = 4\n", 4},
        {"CommentsAndBlanks", "# c\n; c\n\n   [*]  \n\t#indent_size = 1\n\tindent_size = 7\r\n", 7},
        {"UnicodeBlanksTrimmed",
         "[*]\n\xe3\x80\x80indent_size\xc2\xa0=\xe2\x80\x83"
         "5\xc2\x85\n",
         5},
        {"EmptySectionName", "[]\nindent_size = 2\n", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.text), c.width) << c.name;
    }
}

TEST(ReadEditorConfig, StopsAtALineOf65536BytesOrMore) {
    // One '#' and 65534 fillers make 65535 bytes, one below the limit; the line feed is not
    // counted.
    const std::string longest_allowed = "#" + std::string(65534, 'x') + "\n";
    EXPECT_EQ(Read("[*]\n" + longest_allowed + "indent_size = 2\n"), 2);
    // The carriage return belongs to the section line and is trimmed there, so the section still
    // qualifies.
    EXPECT_EQ(Read("[*]\r\n" + longest_allowed + "indent_size = 2\n"), 2);

    // Now 65536 bytes, which reaches the limit. Reading ends there even though the line is a
    // comment, so the valid indent_size after it is not seen.
    const std::string too_long = "#" + std::string(65535, 'x') + "\n";
    EXPECT_EQ(Read("[*]\n" + too_long + "indent_size = 2\n"), std::nullopt);
    EXPECT_EQ(Read("[*]\n" + too_long), std::nullopt);
}

}  // namespace
}  // namespace pelmora::table::width
