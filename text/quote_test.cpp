// SPDX-License-Identifier: MIT
// Tests of quoting: which code points stay, which escapes
// replace the rest, and how bytes that are not UTF-8 are shown.
#include "text/quote.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace pelmora::text {
namespace {

TEST(QuoteTest, EscapesWhatIsNotPrintable) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", R"("")"},
        {"yes", R"("yes")"},
        // An ordinary address keeps every byte.
        {"https://fx.example:8443/a/b?c=1&d=%20#e", R"("https://fx.example:8443/a/b?c=1&d=%20#e")"},
        {"a b\"c\\d", R"("a b\"c\\d")"},
        {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
        {std::string("\0\x01\x1b\x1f\x7f", 5), R"("\x00\x01\x1b\x1f\x7f")"},
        // Printable beyond ASCII, the replacement character included when encoded.
        {"汇é\xEF\xBF\xBD", "\"汇é\xEF\xBF\xBD\""},
        // C1 control, no-break space, zero-width space, a tag character.
        {"\xC2\x85\xC2\xA0\xE2\x80\x8B\xF3\xA0\x80\x81", R"("\u0085\u00a0\u200b\U000e0001")"},
        // Not UTF-8: a stray byte, a truncated sequence, an overlong form and
        // an encoded surrogate each show every byte, while the valid text
        // after them survives.
        {"\xFF"
         "a",
         R"("\xffa")"},
        {"\xE6\xB1"
         "a",
         R"("\xe6\xb1a")"},
        {"\xC0\xAF", R"("\xc0\xaf")"},
        {"\xED\xA0\x80", R"("\xed\xa0\x80")"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(Quote(input), expected) << "expected " << expected;
    }
}

TEST(EscapeUnprintableTest, EscapesLikeQuoteButAddsNoQuotes) {
    EXPECT_EQ(EscapeUnprintable("Could not resolve host: fx.example"), "Could not resolve host: fx.example");
    EXPECT_EQ(EscapeUnprintable("a \"b\" c\\d"), "a \"b\" c\\d");
    // A right-to-left override, written as escapes, is part of the input.
    // NOLINTNEXTLINE(misc-misleading-bidirectional)
    EXPECT_EQ(EscapeUnprintable("(\x1b]0;t\x07\r\xE2\x80\xAE\xFF) found"), R"((\x1b]0;t\a\r\u202e\xff) found)");
}

TEST(QuoteByteTest, EscapesAllButPrintableAscii) {
    const std::vector<std::pair<char, std::string>> cases = {
        {'a', "'a'"},        {' ', "' '"},          {'"', "'\"'"},         {'\'', R"('\'')"},     {'\\', R"('\\')"},
        {'\n', R"('\x0a')"}, {'\x7f', R"('\x7f')"}, {'\x80', R"('\x80')"}, {'\xff', R"('\xff')"},
    };
    for (const auto& [byte, expected] : cases) EXPECT_EQ(QuoteByte(byte), expected);
}

}  // namespace
}  // namespace pelmora::text
