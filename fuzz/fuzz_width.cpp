// SPDX-License-Identifier: MIT
// Fuzz target: display width with escape deletion, under every mode, of a
// text and of the text its tabs expand to. The first byte picks the tab
// width; the rest is the text measured.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/tabs_expanded.h"
#include "table/width/escapes.h"
#include "table/width/tab_width.h"
#include "table/width/width.h"

namespace {

bool IsSubsequence(std::string_view part, std::string_view whole) {
    std::size_t i = 0;
    for (const char c : whole) {
        if (i < part.size() && part[i] == c) ++i;
    }
    return i == part.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    using namespace pelmora::table::width;
    const int tab_width = data[0] % kMaxTabWidth + 1;
    FixedTabWidth tab_width_source(tab_width);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    // Escape deletion only ever removes bytes.
    const std::string kept = DeleteEscapeSequences(text);
    if (!IsSubsequence(kept, text)) std::abort();

    constexpr EastAsianMode kNarrow{false, false};
    constexpr EastAsianMode kWide{true, false};
    constexpr EastAsianMode kBoxed{true, true};
    const std::size_t narrow = DisplayWidth(text, {kNarrow, tab_width_source});
    const std::size_t wide = DisplayWidth(text, {kWide, tab_width_source});
    const std::size_t boxed = DisplayWidth(text, {kBoxed, tab_width_source});
    // No byte counts more than a tab; ambiguous characters only ever widen,
    // and box-drawing narrowing only ever narrows.
    const std::size_t bound = text.size() * static_cast<std::size_t>(tab_width);
    if (narrow > bound || wide > bound) std::abort();
    if (wide < narrow || boxed > wide || boxed < narrow) std::abort();

    // A text measured with its tabs as their spaces is as wide as the text
    // they expand to, escape sequences with tabs inside included.
    const std::string expanded = pelmora::fuzz::WithTabsExpanded(text, static_cast<std::size_t>(tab_width));
    for (const EastAsianMode mode : {kNarrow, kWide, kBoxed}) {
        const WidthSettings settings{mode, tab_width_source};
        if (ExpandedDisplayWidth(text, settings) != DisplayWidth(expanded, settings)) std::abort();
    }
    return 0;
}
