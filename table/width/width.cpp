// SPDX-License-Identifier: MIT
// Display width of text: escape sequences deleted, printable ASCII counted a
// run at a time, the rest decoded and summed from the width classes.
#include "table/width/width.h"

#include "table/width/escapes.h"
#include "text/utf8.h"
#include "text/width_class.h"

namespace pelmora::table::width {

namespace {

std::size_t CodePointWidth(char32_t cp, EastAsianMode mode) {
    if (mode.box_narrowing && cp >= 0x2500 && cp <= 0x257F) return 1;
    switch (text::WidthClassOf(cp)) {
        case text::WidthClass::kZero: return 0;
        case text::WidthClass::kNarrow: return 1;
        case text::WidthClass::kWide: return 2;
        case text::WidthClass::kAmbiguous: return mode.on ? 2 : 1;
    }
    return 1;
}

constexpr unsigned char kEscape = 0x1B;

// The columns of a text, or the byte at which summing stopped: ESC, where
// escape sequences have to be deleted first, or a tab or line feed when the
// caller wants single lines only. `stop` is 0 when the sum is whole.
struct Sum {
    std::size_t columns = 0;
    unsigned char stop = 0;
};

// U+4000 to U+9FFF, lead bytes E4 to E9: the common CJK ideographs, every
// one of them wide in the width table (width_test checks), counted without
// decoding or a lookup.
constexpr unsigned char kFirstWideLead = 0xE4;
constexpr unsigned char kLastWideLead = 0xE9;

bool IsCommonIdeograph(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    return lead >= kFirstWideLead && lead <= kLastWideLead && text::IsThreeByteRune(text, i);
}

// The mode comes by value, a copy the loop can keep at hand; the tab width
// is asked for at each tab.
template <bool kStopAtEscape, bool kStopAtLineBreakOrTab>
Sum SumColumns(std::string_view text, EastAsianMode mode, TabWidthSource& tab_width) {
    Sum sum;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t run_end = text::AsciiRunEnd(text, i, kPrintableAscii);
        sum.columns += run_end - i;
        i = run_end;
        if (i == text.size()) break;
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            // A control byte or DEL, which counts nothing unless it is a tab.
            if ((kStopAtEscape && byte == kEscape) || (kStopAtLineBreakOrTab && (byte == '\t' || byte == '\n'))) {
                sum.stop = byte;
                return sum;
            }
            if (byte == '\t') sum.columns += static_cast<std::size_t>(tab_width.TabWidth());
            ++i;
            continue;
        }
        if (IsCommonIdeograph(text, i)) {
            do {
                sum.columns += 2;
                i += 3;
            } while (i < text.size() && IsCommonIdeograph(text, i));
            continue;
        }
        const text::DecodedRune decoded = text::DecodeRune(text, i);
        sum.columns += CodePointWidth(decoded.rune, mode);
        i += decoded.size;
    }
    return sum;
}

// A lone ASCII byte is one column even when it is a control character.
bool IsLoneAsciiByte(std::string_view text) { return text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80; }

std::size_t WidthWithEscapes(std::string_view text, const WidthSettings& settings, TabInSequence tab) {
    return SumColumns<false, false>(DeleteEscapeSequences(text, tab), settings.east_asian, settings.tab_width).columns;
}

// Both widths: a tab counts as many columns as its spaces, alone or not (a
// text longer than one byte stays so when expanded), so they differ only
// where an escape sequence reads a tab otherwise than its spaces.
std::size_t Width(std::string_view text, const WidthSettings& settings, TabInSequence tab) {
    if (IsLoneAsciiByte(text)) return text[0] == '\t' ? static_cast<std::size_t>(settings.tab_width.TabWidth()) : 1;
    const Sum sum = SumColumns<true, false>(text, settings.east_asian, settings.tab_width);
    return sum.stop == 0 ? sum.columns : WidthWithEscapes(text, settings, tab);
}

}  // namespace

std::size_t DisplayWidth(std::string_view text, const WidthSettings& settings) {
    return Width(text, settings, TabInSequence::kTab);
}

std::size_t ExpandedDisplayWidth(std::string_view text, const WidthSettings& settings) {
    return Width(text, settings, TabInSequence::kSpaces);
}

std::size_t SingleLineWidthOfAnyText(std::string_view text, const WidthSettings& settings) {
    if (IsLoneAsciiByte(text)) {
        if (text[0] == '\t' || text[0] == '\n') return kNotSingleLine;
        return 1;
    }
    const Sum sum = SumColumns<true, true>(text, settings.east_asian, settings.tab_width);
    if (sum.stop == 0) return sum.columns;
    if (sum.stop != kEscape || text.find_first_of("\t\n") != std::string_view::npos) return kNotSingleLine;
    return WidthWithEscapes(text, settings, TabInSequence::kTab);
}

}  // namespace pelmora::table::width
