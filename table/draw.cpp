// Drawing a table's lines in the ASCII frame: rules of "+" and "-", content
// lines of cells between "|", each line handed on whole in one piece.
#include "table/draw.h"

#include <unistd.h>

#include <utility>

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

LineDrawer::LineDrawer(std::vector<std::size_t> widths, LineSink sink, std::size_t line_bytes)
    : widths_(std::move(widths)), sink_(std::move(sink)) {
    line_.reserve(line_bytes);
    rule_ += kJunction;
    for (const std::size_t column_width : widths_) {
        rule_.append(column_width, kHorizontal);
        rule_ += kJunction;
    }
    rule_ += '\n';
}

void LineDrawer::DrawRule() { sink_(rule_); }

void LineDrawer::DrawContentLine(std::span<const std::string_view> cells,
                                 std::span<const std::size_t> cell_widths, Alignment alignment) {
    line_.clear();
    line_ += kVertical;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // At least the two pads' worth, as the widths were fitted to these lines.
        const std::size_t room = widths_[i] - cell_widths[i];
        if (alignment == Alignment::kLeft) {
            line_ += kPad;
            line_ += cells[i];
            line_.append(room - 1, kPad);
        } else {
            // An odd space left over goes to the right of the text.
            const std::size_t spare = room - kCellPadding;
            line_.append(spare / 2, kPad);
            line_ += kPad;
            line_ += cells[i];
            line_ += kPad;
            line_.append(spare - spare / 2, kPad);
        }
        line_ += kVertical;
    }
    line_ += '\n';
    sink_(line_);
}

}  // namespace pelmora::table
