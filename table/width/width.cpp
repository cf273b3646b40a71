// Display width of text: escape sequences deleted, UTF-8 decoded, columns
// summed code point by code point from the width classes.
#include "table/width/width.h"

#include "table/width/escapes.h"
#include "table/width/tab_width.h"
#include "text/utf8.h"
#include "text/width_class.h"

namespace pelmora::width {

namespace {

// Written once by InitEastAsianMode, before anything is measured.
Mode process_mode;

std::size_t CodePointWidth(char32_t cp, Mode mode) {
    if (mode.box_narrowing && cp >= 0x2500 && cp <= 0x257F) return 1;
    switch (text::WidthClassOf(cp)) {
        case text::WidthClass::kZero: return 0;
        case text::WidthClass::kNarrow: return 1;
        case text::WidthClass::kWide: return 2;
        case text::WidthClass::kAmbiguous: return mode.east_asian ? 2 : 1;
    }
    return 1;
}

// Sums the columns of `text`, which holds no escape sequences to delete.
std::size_t SumColumns(std::string_view text, Mode mode, TabWidthSource tab_width) {
    std::size_t columns = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte >= 0x20 && byte < 0x7F) {
                ++columns;
            } else if (byte == '\t') {
                columns += static_cast<std::size_t>(tab_width());
            }
            ++i;
            continue;
        }
        const text::DecodedRune decoded = text::DecodeRune(text, i);
        columns += CodePointWidth(decoded.rune, mode);
        i += decoded.size;
    }
    return columns;
}

}  // namespace

void InitEastAsianMode() { process_mode = DecideMode(ProcessEnv); }

std::size_t DisplayWidth(std::string_view text) {
    return DisplayWidth(text, process_mode, &TabWidth);
}

std::size_t DisplayWidth(std::string_view text, Mode mode, TabWidthSource tab_width) {
    // A lone ASCII byte is one column even when it is a control character.
    if (text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80) {
        return text[0] == '\t' ? static_cast<std::size_t>(tab_width()) : 1;
    }
    if (text.find('\x1b') == std::string_view::npos) return SumColumns(text, mode, tab_width);
    return SumColumns(DeleteEscapeSequences(text), mode, tab_width);
}

}  // namespace pelmora::width
