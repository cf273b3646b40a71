// SPDX-License-Identifier: MIT
// Tests of the three-byte fast path of UTF-8 against the full decoding.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace pelmora::text {
namespace {

// Every lead byte from E0 to EF with every second and third byte, whole and
// cut short: the fast path takes exactly what DecodeRune finds valid in
// three bytes, the limits of E0 and ED included.
TEST(Utf8Test, ThreeByteRuneAgreesWithDecodeRune) {
    for (unsigned lead = 0xE0; lead <= 0xEF; ++lead) {
        for (unsigned second = 0; second <= 0xFF; ++second) {
            for (unsigned third = 0; third <= 0xFF; ++third) {
                const std::string bytes = {static_cast<char>(lead), static_cast<char>(second),
                                           static_cast<char>(third)};
                const DecodedRune rune = DecodeRune(bytes, 0);
                ASSERT_EQ(IsThreeByteRune(bytes, 0), rune.valid && rune.size == 3)
                    << std::hex << lead << ' ' << second << ' ' << third;
            }
            const std::string cut = {static_cast<char>(lead), static_cast<char>(second)};
            ASSERT_FALSE(IsThreeByteRune(cut, 0));
        }
    }
    EXPECT_FALSE(IsThreeByteRune("a\xe4\xb8", 1));
    EXPECT_FALSE(IsThreeByteRune("\xc2\xa0\x80", 0));  // a two-byte sequence
}

}  // namespace
}  // namespace pelmora::text
