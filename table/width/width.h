// SPDX-License-Identifier: MIT
// Display width of text in terminal columns, under the East Asian mode and
// with the tab width that the caller gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "table/width/east_asian.h"
#include "table/width/tab_width.h"
#include "text/ascii_run.h"

namespace pelmora::table::width {

// How texts are measured: East Asian mode, and where the width of a tab
// comes from. The source must outlive every use of the settings.
struct WidthSettings {
    EastAsianMode east_asian;
    TabWidthSource& tab_width;
};

// Columns that `text` takes on a terminal, a tab counting the tab width.
// Any bytes are accepted; escape sequences count nothing.
std::size_t DisplayWidth(std::string_view text, const WidthSettings& settings);

// What SingleLineWidth gives for a text with a tab or a line feed: no text
// without them is as wide (its width is at most its length).
inline constexpr std::size_t kNotSingleLine = SIZE_MAX;

// Printable ASCII, one column a byte.
inline constexpr text::AsciiRunStops kPrintableAscii{'\x7f', '\x7f'};

// SingleLineWidth of any text, out of line.
std::size_t SingleLineWidthOfAnyText(std::string_view text, const WidthSettings& settings);

// DisplayWidth for a text without tab and line feed, found in the same
// pass; kNotSingleLine for any other text. The tab width is never asked
// for. Inline for the cells of most tables, short and all printable ASCII:
// no loop and no call. A plain number, not an optional, which the compiler
// would put together in memory a byte at a time and read back whole: a
// stall in the loop that measures every cell.
inline std::size_t SingleLineWidth(std::string_view text, const WidthSettings& settings) {
    if (text::IsShortAsciiRun(text, kPrintableAscii)) return text.size();
    return SingleLineWidthOfAnyText(text, settings);
}

// DisplayWidth of `text` once each tab is replaced by tab-width spaces,
// found without replacing them: a tab counts as its spaces, inside an
// escape sequence too.
std::size_t ExpandedDisplayWidth(std::string_view text, const WidthSettings& settings);

}  // namespace pelmora::table::width
