// Column widths of a table: each column as wide as its widest cell line,
// header and rows alike, plus one space of padding on either side.
#include "table/column_widths.h"

#include <algorithm>

#include "table/width/width.h"

namespace pelmora::table {

void ColumnWidths::Fit(std::span<const std::string_view> line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        widths_[i] = std::max(widths_[i], width::DisplayWidth(line[i]) + kCellPadding);
    }
}

}  // namespace pelmora::table
