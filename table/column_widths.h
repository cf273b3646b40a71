// Column widths of a table: each column as wide as its widest cell line,
// header and rows alike, plus one space of padding on either side.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace pelmora::table {

// The left and right pad of every cell, one space each.
inline constexpr std::size_t kCellPadding = 2;

class ColumnWidths {
public:
    // Every column starts as wide as its pads alone.
    explicit ColumnWidths(std::size_t column_count)
        : widths_(column_count, kCellPadding), longest_(column_count, 0) {}

    // Widens `column` to hold a cell line `text_width` columns and
    // `text_bytes` bytes long, and its pads.
    void Fit(std::size_t column, std::size_t text_width, std::size_t text_bytes) {
        widths_[column] = std::max(widths_[column], text_width + kCellPadding);
        longest_[column] = std::max(longest_[column], text_bytes);
    }

    const std::vector<std::size_t>& widths() const { return widths_; }

    // The bytes of a rule: the columns, the junctions between and around
    // them, and the line feed. A content line takes as many plus what its
    // cells take in bytes beyond their display width.
    std::size_t RuleBytes() const {
        std::size_t bytes = widths_.size() + 2;
        for (const std::size_t column_width : widths_) bytes += column_width;
        return bytes;
    }

    // The most bytes a line of the table can take: every cell at its
    // longest with all of its column's spaces, the bars and the line feed.
    std::size_t LineBytes() const {
        std::size_t bytes = RuleBytes();
        for (const std::size_t longest : longest_) bytes += longest;
        return bytes;
    }

private:
    std::vector<std::size_t> widths_;
    std::vector<std::size_t> longest_;  // bytes of each column's longest cell line
};

}  // namespace pelmora::table
