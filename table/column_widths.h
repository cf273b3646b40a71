// Column widths of a table: each column as wide as its widest cell line,
// header and rows alike, plus one space of padding on either side.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace pelmora::table {

// The left and right pad of every cell, one space each.
inline constexpr std::size_t kCellPadding = 2;

class ColumnWidths {
public:
    // Every column starts as wide as its pads alone.
    explicit ColumnWidths(std::size_t column_count) : widths_(column_count, kCellPadding) {}

    // Widens each column to hold its cell line of `line` (at most one per
    // column) and its pads, measured in terminal columns.
    void Fit(std::span<const std::string_view> line);

    const std::vector<std::size_t>& widths() const { return widths_; }

private:
    std::vector<std::size_t> widths_;
};

}  // namespace pelmora::table
