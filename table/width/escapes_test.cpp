// SPDX-License-Identifier: MIT
// Tests of escape-sequence deletion: which sequences go, which bytes stay,
// and how neighbouring and unfinished sequences are matched.
#include "table/width/escapes.h"

#include <gtest/gtest.h>

#include <string>

namespace pelmora::table::width {
namespace {

struct Case {
    std::string text;
    std::string kept;
};

TEST(DeleteEscapeSequences, DeletesOnlyCompleteCsiAndOsc) {
    const Case cases[] = {
        {"plain", "plain"},
        {"\x1b[1;31mred\x1b[0m", "red"},
        {"\x1b[?25h", ""},                     // private parameter bytes
        {"a\x1b[2 qb", "ab"},                  // intermediate byte
        {"\x1b[\x1b[1mx", "\x1b[x"},           // ESC is no final byte: only the second matches
        {"\x1b[31", "\x1b[31"},                // no final byte
        {"\x1b[3\x80m", "\x1b[3\x80m"},        // a byte outside every class ends the attempt
        {"\x1b(Bx", "\x1b(Bx"},                // not CSI or OSC
        {"\x1b]0;t\x07\x1b]0;u\x1b\\z", "z"},  // both OSC terminators
        {"\x1b]0;a\x1bx\x07!", "!"},           // a lone ESC inside an OSC is part of it
        {"\x1b]0;a\x07"
         "b\x07",
         "b\x07"},                               // shortest run
        {"\x1b]0;a\nb\x07", "\x1b]0;a\nb\x07"},  // no terminator before the line feed
        {"\x1b]0;unterminated", "\x1b]0;unterminated"},
        {"\x1b]a\x1b]b\n\x1b]c\x07"
         "d",
         "\x1b]a\x1b]b\nd"},            // a new line can end the next one
        {"\x1b]0;\x1b[31m\x07x", "x"},  // CSI inside an OSC goes with it
        {"\x1b\x1b[m", "\x1b"},
        {"\x1b", "\x1b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeleteEscapeSequences(c.text), c.kept) << ::testing::PrintToString(c.text);
    }
}

TEST(DeleteEscapeSequences, ReadsATabAsItselfOrAsTheSpacesItBecomes) {
    struct TabCase {
        std::string text;
        std::string kept_as_tab;
        std::string kept_as_spaces;
    };
    const TabCase cases[] = {
        {"\x1b[\tm", "\x1b[\tm", ""},             // a tab ends the sequence, its spaces do not
        {"\x1b[1;2\t qx", "\x1b[1;2\t qx", "x"},  // among the intermediate bytes
        {"\x1b[\t1m", "\x1b[\t1m", "\x1b[\t1m"},  // no parameter byte after a space either
        {"\x1b]0;\t\x07\t", "\t", "\t"},          // inside an OSC, as any other byte
    };
    for (const TabCase& c : cases) {
        EXPECT_EQ(DeleteEscapeSequences(c.text, TabInSequence::kTab), c.kept_as_tab)
            << ::testing::PrintToString(c.text);
        EXPECT_EQ(DeleteEscapeSequences(c.text, TabInSequence::kSpaces), c.kept_as_spaces)
            << ::testing::PrintToString(c.text);
    }
}

}  // namespace
}  // namespace pelmora::table::width
