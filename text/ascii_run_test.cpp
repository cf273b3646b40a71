// SPDX-License-Identifier: MIT
// Tests of the run scans and the byte search: the word-wise ones everywhere
// and the vector ones where the target has them, against byte-by-byte reading.
#include "text/ascii_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace pelmora::text {
namespace {

using Scan = std::size_t (*)(std::string_view, std::size_t, AsciiRunStops);

struct NamedScan {
    const char* name;
    Scan scan;
};

std::vector<NamedScan> Scans() {
    std::vector<NamedScan> scans = {{"portable", &AsciiRunEndPortable}};
#if PELMORA_ASCII_RUN_VECTOR
    scans.push_back({"vector", &AsciiRunEndVector});
#endif
    return scans;
}

constexpr AsciiRunStops kJson{'"', '\\'};
constexpr AsciiRunStops kPrintable{'\x7f', '\x7f'};

std::size_t ReferenceEnd(std::string_view s, std::size_t from, AsciiRunStops stops) {
    while (from < s.size()) {
        const auto b = static_cast<unsigned char>(s[from]);
        if (b < 0x20 || b > 0x7f || s[from] == stops.first || s[from] == stops.second) break;
        ++from;
    }
    return from;
}

TEST(AsciiRunTest, EndsWhereTheRunEnds) {
    struct Case {
        std::string text;
        std::size_t from;
        AsciiRunStops stops;
        std::size_t end;
    };
    const std::vector<Case> cases = {
        {"", 0, kJson, 0},
        {"USD", 0, kJson, 3},
        {"USD\"", 0, kJson, 3},
        {"2025-11-04 10:30:00\",\"", 0, kJson, 19},
        {"a\\\"b", 0, kJson, 1},
        {"\"", 0, kJson, 0},
        {"abc", 3, kJson, 3},
        // DEL belongs to a string's run, not to a printable one.
        {"0123456789\x7f"
         "abcdef",
         0, kJson, 17},
        {"0123456789\x7f"
         "abcdef",
         0, kPrintable, 10},
        {"712.34 美元", 0, kPrintable, 7},
        {std::string("tab\there", 8), 0, kPrintable, 3},
        {std::string(40, 'x') + "\n", 0, kPrintable, 40},
        {std::string(40, ' '), 5, kPrintable, 40},
    };
    for (const NamedScan& scan : Scans()) {
        for (const Case& c : cases) {
            EXPECT_EQ(scan.scan(c.text, c.from, c.stops), c.end) << scan.name << ": \"" << c.text << "\"";
        }
    }
}

// Every length up to three vectors, one byte that ends the run at every
// place, every start before it: the words' and vectors' edges, the last
// overlapping load, and marks that a borrow puts above a true one. The
// loop-free check of a short text the same way.
TEST(AsciiRunTest, AgreesWithByteByByteReading) {
    const std::vector<char> enders = {'\0', '\x1f', '"', '\\', '\x7f', '\x80', '\xbf', '\xff'};
    for (const NamedScan& scan : Scans()) {
        for (const AsciiRunStops stops : {kJson, kPrintable}) {
            for (std::size_t length = 0; length <= 48; ++length) {
                for (std::size_t at = 0; at <= length; ++at) {
                    for (const char ender : enders) {
                        // Spaces sit just above the control bytes, where a
                        // borrow from below would wrongly mark them.
                        std::string text(length, ' ');
                        for (std::size_t k = 0; k < length; k += 3) text[k] = '~';
                        if (at < length) text[at] = ender;
                        for (std::size_t from = 0; from <= at; from += 5) {
                            ASSERT_EQ(scan.scan(text, from, stops), ReferenceEnd(text, from, stops))
                                << scan.name << ": length " << length << ", byte " << int(ender) << " at " << at
                                << ", from " << from;
                        }
                        ASSERT_EQ(IsShortAsciiRun(text, stops), length <= 16 && ReferenceEnd(text, 0, stops) == length)
                            << "short run: length " << length << ", byte " << int(ender) << " at " << at;
                    }
                }
            }
        }
    }
}

// Every length up to three vectors, the byte sought at every place or
// nowhere, every fifth start: the words' and vectors' edges, the last
// overlapping load, and bytes one bit off the sought one above and below it,
// where a borrow would wrongly mark them.
TEST(FindByteTest, AgreesWithFind) {
    using Find = std::size_t (*)(std::string_view, std::size_t, char);
    std::vector<std::pair<const char*, Find>> finds = {{"portable", &FindBytePortable}};
#if PELMORA_ASCII_RUN_VECTOR
    finds.push_back({"vector", &FindByteVector});
#endif
    for (const auto& [name, find] : finds) {
        for (const char sought : {'"', '\0', '\x80', '\xff'}) {
            const char near = static_cast<char>(sought ^ 1);
            for (std::size_t length = 0; length <= 48; ++length) {
                for (std::size_t at = 0; at <= length; ++at) {
                    std::string text(length, near);
                    for (std::size_t k = 0; k < length; k += 3) text[k] = 'x';
                    if (at < length) text[at] = sought;
                    for (std::size_t from = 0; from <= length; from += 5) {
                        const std::size_t expected = std::min(std::string_view(text).find(sought, from), length);
                        ASSERT_EQ(find(text, from, sought), expected)
                            << name << ": length " << length << ", byte " << int(sought) << " at " << at << ", from "
                            << from;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace pelmora::text
