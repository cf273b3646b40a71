// Cell text preparation: header labels are trimmed, tab-expanded and
// formatted when the header is set; row texts only have their tabs expanded.
#include "table/cell_text.h"

#include <cstddef>

#include "table/width/tab_width.h"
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
            const bool kept = i > 0 && i + 1 < label.size() && IsDigitOrSpace(before) &&
                              IsDigitOrSpace(label[i + 1]);
            if (!kept) label[i] = ' ';
        } else {
            label[i] = text::ToUpperAscii(c);
        }
        before = c;
    }
}

}  // namespace

std::string PrepareHeaderLabel(std::string_view label) {
    std::string buffer;
    std::string prepared(ExpandTabs(text::TrimWhiteSpace(label), buffer));
    FormatHeader(prepared);
    return prepared;
}

std::string_view ExpandTabs(std::string_view text, std::string& buffer) {
    if (text.find('\t') == std::string_view::npos) return text;
    const auto tab_width = static_cast<std::size_t>(width::TabWidth());
    buffer.clear();
    for (const char c : text) {
        if (c == '\t') {
            buffer.append(tab_width, ' ');
        } else {
            buffer += c;
        }
    }
    return buffer;
}

}  // namespace pelmora::table
