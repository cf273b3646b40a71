// SPDX-License-Identifier: MIT
// Cell text preparation: header labels are trimmed, tab-expanded and
// formatted when the header is set; row texts only have their tabs expanded.
#include "table/cell_text.h"

#include <algorithm>
#include <cstddef>

#include "text/ascii.h"
#include "text/white_space.h"

namespace pelmora::table {
namespace {

bool IsDigitOrSpace(char c) { return (c >= '0' && c <= '9') || c == ' '; }

// A "." between digits or spaces is kept so that numbers such as 1.5 survive.
// Neighbours are judged as they were before formatting.
void FormatHeader(std::string& label) {
    char before = '\0';
    for (std::size_t i = 0; i < label.size(); ++i) {
        const char c = label[i];
        if (c == '_') {
            label[i] = ' ';
        } else if (c == '.') {
            const bool kept = i > 0 && i + 1 < label.size() && IsDigitOrSpace(before) && IsDigitOrSpace(label[i + 1]);
            if (!kept) label[i] = ' ';
        } else {
            label[i] = text::ToUpperAscii(c);
        }
        before = c;
    }
}

}  // namespace

std::string PrepareHeaderLabel(std::string_view label, width::TabWidthSource& tab_width) {
    const std::string_view trimmed = text::TrimWhiteSpace(label);
    std::string prepared;
    prepared.reserve(static_cast<std::size_t>(ExpandedBytes(trimmed, tab_width)));
    AppendExpandingTabs(prepared, trimmed, tab_width);
    FormatHeader(prepared);
    return prepared;
}

std::uint64_t ExpandedBytes(std::string_view text, width::TabWidthSource& tab_width) {
    const auto tabs = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\t'));
    if (tabs == 0) return text.size();
    return text.size() + tabs * static_cast<std::uint64_t>(tab_width.TabWidth() - 1);
}

CellLineSize MeasureCellLine(std::string_view line, const width::WidthSettings& settings) {
    return {ExpandedBytes(line, settings.tab_width), width::ExpandedDisplayWidth(line, settings)};
}

void AppendExpandingTabs(std::string& out, std::string_view text, width::TabWidthSource& tab_width) {
    for (std::size_t tab = text.find('\t'); tab != std::string_view::npos; tab = text.find('\t')) {
        out.append(text.substr(0, tab)).append(static_cast<std::size_t>(tab_width.TabWidth()), ' ');
        text.remove_prefix(tab + 1);
    }
    out.append(text);
}

}  // namespace pelmora::table
