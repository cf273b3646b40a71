// SPDX-License-Identifier: MIT
// Cell text preparation: header labels are trimmed, tab-expanded and
// formatted when the header is set; row texts keep their tabs until written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "table/width/width.h"

namespace pelmora::table {

// A header label as the header shows it, still to be split at line feeds:
// surrounding Unicode white space removed, each tab replaced by tab-width
// spaces, ASCII letters upper-cased, "_" and most "." turned into spaces.
std::string PrepareHeaderLabel(std::string_view label, width::TabWidthSource& tab_width);

// Row texts keep their tabs until each line is written: a tab is measured
// and counted as its spaces without them being made. Only a text that
// holds a tab has the tab width looked up.

// The bytes of `text` with each tab as tab-width spaces.
std::uint64_t ExpandedBytes(std::string_view text, width::TabWidthSource& tab_width);

// A cell line as it is written, each tab as tab-width spaces: its bytes and
// its display width.
struct CellLineSize {
    std::uint64_t bytes;
    std::uint64_t width;
};
CellLineSize MeasureCellLine(std::string_view line, const width::WidthSettings& settings);

// Appends `text` to `out` with each tab replaced by tab-width spaces.
void AppendExpandingTabs(std::string& out, std::string_view text, width::TabWidthSource& tab_width);

}  // namespace pelmora::table
