// SPDX-License-Identifier: MIT
// Deletes CSI and OSC escape sequences from text before it is measured.
// Other escapes, and sequences left unfinished, are kept and measured as text.
#include "table/width/escapes.h"

#include <cstddef>

namespace pelmora::table::width {

namespace {

constexpr char kEsc = 0x1B;

bool InRange(char c, unsigned char low, unsigned char high) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= low && byte <= high;
}

bool IsIntermediate(char c, TabInSequence tab) {
    return InRange(c, 0x20, 0x2F) || (c == '\t' && tab == TabInSequence::kSpaces);
}

// Length of the control sequence starting at the ESC text[start], or 0:
// ESC [, parameter bytes, intermediate bytes, one final byte.
std::size_t ControlSequenceLength(std::string_view text, std::size_t start, TabInSequence tab) {
    std::size_t i = start + 1;
    if (i >= text.size() || text[i] != '[') return 0;
    ++i;
    while (i < text.size() && InRange(text[i], 0x30, 0x3F)) ++i;
    while (i < text.size() && IsIntermediate(text[i], tab)) ++i;
    if (i < text.size() && InRange(text[i], 0x40, 0x7E)) return i + 1 - start;
    return 0;
}

// Length of the operating system command starting at the ESC text[start],
// terminator included, or 0: ESC ], then the shortest run without a line feed
// that is followed by BEL or ESC backslash. When there is none, `dead_end`
// is set to where the search stopped: no OSC starting before it can end.
std::size_t OperatingSystemCommandLength(std::string_view text, std::size_t start, std::size_t& dead_end) {
    std::size_t i = start + 1;
    if (i >= text.size() || text[i] != ']') return 0;
    for (++i; i < text.size(); ++i) {
        if (text[i] == '\a') return i + 1 - start;
        if (text[i] == kEsc && i + 1 < text.size() && text[i + 1] == '\\') return i + 2 - start;
        if (text[i] == '\n') break;
    }
    dead_end = i;
    return 0;
}

}  // namespace

std::string DeleteEscapeSequences(std::string_view text, TabInSequence tab) {
    std::string kept;
    kept.reserve(text.size());
    std::size_t copied = 0;    // text[copied..] is not yet in `kept`
    std::size_t dead_end = 0;  // an OSC starting before this cannot end
    for (std::size_t esc = text.find(kEsc); esc != std::string_view::npos; esc = text.find(kEsc, esc + 1)) {
        if (esc < copied) continue;  // inside a sequence already deleted
        std::size_t length = ControlSequenceLength(text, esc, tab);
        // Skipping known dead starts keeps a run of unended OSCs linear.
        if (length == 0 && esc >= dead_end) length = OperatingSystemCommandLength(text, esc, dead_end);
        if (length == 0) continue;
        kept.append(text, copied, esc - copied);
        copied = esc + length;
    }
    kept.append(text, copied);
    return kept;
}

}  // namespace pelmora::table::width
