// SPDX-License-Identifier: MIT
// Drawing a table's lines in the ASCII frame: rules of "+" and "-", content
// lines of cells between "|", each line handed on whole in one piece.
#include "table/draw.h"

#include <unistd.h>

#include <algorithm>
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

}  // namespace

void WriteToStdout(std::string_view line) {
    const ssize_t written = ::write(STDOUT_FILENO, line.data(), line.size());
    (void)written;
}

LineDrawer::LineDrawer(std::vector<std::uint64_t> widths, LineSink sink, std::uint64_t line_bytes)
    : widths_(std::move(widths)), sink_(std::move(sink)) {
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

void LineDrawer::DrawContentLine(std::span<const std::string_view> cells,
                                 std::span<const std::uint64_t> cell_widths, Alignment alignment) {
    line_.clear();
    line_ += kVertical;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // At least the two pads' worth, as the widths were fitted to these
        // lines; never less, so that no count below can wrap.
        const std::uint64_t room = std::max(widths_[i] - std::min(widths_[i], cell_widths[i]), kCellPadding);
        if (alignment == Alignment::kLeft) {
            line_ += kPad;
            AppendExpandingTabs(line_, cells[i]);
            Pad(room - 1);
        } else {
            // An odd space left over goes to the right of the text.
            const std::uint64_t spare = room - kCellPadding;
            Pad(spare / 2);
            line_ += kPad;
            AppendExpandingTabs(line_, cells[i]);
            line_ += kPad;
            Pad(spare - spare / 2);
        }
        line_ += kVertical;
    }
    line_ += '\n';
    sink_(line_);
}

}  // namespace pelmora::table
