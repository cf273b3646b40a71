// SPDX-License-Identifier: MIT
// Drawing a table's lines in the ASCII frame: rules of "+" and "-", content
// lines of cells between "|", each line handed on whole in one piece.
#include "table/draw.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "table/cell_text.h"
#include "table/column_widths.h"

namespace pelmora::table {
namespace {

constexpr char kHorizontal = '-';
constexpr char kVertical = '|';
constexpr char kJunction = '+';
constexpr char kPad = ' ';

// Copies `text` to `to`: up to 16 bytes by two overlapping moves of a fixed
// size, or its first, middle and last byte, with no call; most cells are
// that short.
void CopyText(char* to, std::string_view text) {
    const char* const from = text.data();
    const std::size_t n = text.size();
    if (n > 16) {
        std::memcpy(to, from, n);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

}  // namespace

void WriteToStdout(std::string_view line) {
    const ssize_t written = ::write(STDOUT_FILENO, line.data(), line.size());
    (void)written;
}

LineDrawer::LineDrawer(std::vector<std::uint64_t> widths, width::TabWidthSource& tab_width, LineSink sink,
                       std::uint64_t line_bytes)
    : widths_(std::move(widths)), sink_(std::move(sink)), tab_width_(tab_width) {
    if (line_bytes > line_.max_size()) throw std::length_error("table line longer than a string holds");
    line_.reserve(static_cast<std::size_t>(line_bytes));
}

// A count is at most a line's length, which the buffer was made to hold.
void LineDrawer::Pad(std::uint64_t count) { line_.append(static_cast<std::size_t>(count), kPad); }

void LineDrawer::DrawRule() {
    line_.clear();
    line_ += kJunction;
    for (const std::uint64_t column_width : widths_) {
        line_.append(static_cast<std::size_t>(column_width), kHorizontal);
        line_ += kJunction;
    }
    line_ += '\n';
    sink_(line_);
}

std::uint64_t LineDrawer::Room(std::size_t column, std::uint64_t cell_width) const {
    // The widths were fitted to these lines; never less than the pads, so
    // that no count taken from the room can wrap.
    return std::max(widths_[column] - std::min(widths_[column], cell_width), kCellPadding);
}

void LineDrawer::DrawContentLine(std::span<const std::string_view> cells, std::span<const std::uint64_t> cell_widths,
                                 Alignment alignment) {
    line_.clear();
    line_ += kVertical;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::uint64_t room = Room(i, cell_widths[i]);
        if (alignment == Alignment::kLeft) {
            line_ += kPad;
            AppendExpandingTabs(line_, cells[i], tab_width_);
            Pad(room - 1);
        } else {
            // An odd space left over goes to the right of the text.
            const std::uint64_t spare = room - kCellPadding;
            Pad(spare / 2);
            line_ += kPad;
            AppendExpandingTabs(line_, cells[i], tab_width_);
            line_ += kPad;
            Pad(spare - spare / 2);
        }
        line_ += kVertical;
    }
    line_ += '\n';
    sink_(line_);
}

void LineDrawer::DrawTabFreeLine(std::span<const std::string_view> texts, const std::uint8_t* text_widths) {
    const std::size_t columns = widths_.size();
    const auto bytes = [texts](std::size_t i) { return i < texts.size() ? texts[i].size() : 0; };
    // "|" then, per cell, a pad, the text, the rest of its room and "|".
    std::uint64_t length = 2;  // the first "|" and the line feed
    for (std::size_t i = 0; i < columns; ++i) length += bytes(i) + Room(i, text_widths[i]) + 1;
    // No longer than the longest line, which the buffer was made to hold.
    line_.assign(static_cast<std::size_t>(length), kPad);
    char* const line = line_.data();
    std::size_t at = 0;
    line[at++] = kVertical;
    for (std::size_t i = 0; i < columns; ++i) {
        ++at;  // the pad
        if (i < texts.size()) CopyText(line + at, texts[i]);
        at += bytes(i) + static_cast<std::size_t>(Room(i, text_widths[i])) - 1;
        line[at++] = kVertical;
    }
    line[at] = '\n';
    sink_(line_);
}

}  // namespace pelmora::table
