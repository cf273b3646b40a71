// Cell text preparation: header labels are trimmed, tab-expanded and
// formatted when the header is set; row texts only have their tabs expanded.
#include "table/cell_text.h"

#include <cstddef>

#include "table/width/tab_width.h"
#include "text/utf8.h"

namespace pelmora::table {
namespace {

// The Unicode White_Space property.
bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

std::string_view TrimWhiteSpace(std::string_view label) {
    std::size_t begin = std::string_view::npos;
    std::size_t end = 0;
    for (std::size_t i = 0; i < label.size();) {
        const text::DecodedRune decoded = text::DecodeRune(label, i);
        if (!IsWhiteSpace(decoded.rune)) {
            if (begin == std::string_view::npos) begin = i;
            end = i + decoded.size;
        }
        i += decoded.size;
    }
    if (begin == std::string_view::npos) return {};
    return label.substr(begin, end - begin);
}

bool IsDigitOrSpace(char c) { return (c >= '0' && c <= '9') || c == ' '; }

// A "." between digits or spaces is kept so that numbers such as 1.5 survive.
// Neighbours are judged as they were before formatting.
void FormatHeader(std::string& label) {
    char before = '\0';
    for (std::size_t i = 0; i < label.size(); ++i) {
        const char c = label[i];
        if (c >= 'a' && c <= 'z') {
            label[i] = static_cast<char>(c - 'a' + 'A');
        } else if (c == '_') {
            label[i] = ' ';
        } else if (c == '.') {
            const bool kept = i > 0 && i + 1 < label.size() && IsDigitOrSpace(before) &&
                              IsDigitOrSpace(label[i + 1]);
            if (!kept) label[i] = ' ';
        }
        before = c;
    }
}

}  // namespace

std::string PrepareHeaderLabel(std::string_view label) {
    std::string buffer;
    std::string prepared(ExpandTabs(TrimWhiteSpace(label), buffer));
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
