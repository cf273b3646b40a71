// SPDX-License-Identifier: MIT
// Column widths of a table: each column as wide as its widest cell line,
// header and rows alike, plus one space of padding on either side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelmora::table {

// The left and right pad of every cell, one space each.
inline constexpr std::uint64_t kCellPadding = 2;

class ColumnWidths {
public:
    // Every column starts as wide as its pads alone.
    explicit ColumnWidths(std::size_t column_count)
        : widths_(column_count, kCellPadding), rule_bytes_(column_count * (kCellPadding + 1) + 2) {}

    // Widens `column` to hold a cell line `text_width` columns wide, and
    // its pads.
    void Fit(std::size_t column, std::uint64_t text_width) {
        const std::uint64_t wanted = text_width + kCellPadding;
        if (wanted <= widths_[column]) return;
        rule_bytes_ += wanted - widths_[column];
        widths_[column] = wanted;
    }

    const std::vector<std::uint64_t>& widths() const { return widths_; }

    // The bytes of a rule: the columns, the junctions between and around
    // them, and the line feed. A content line takes as many plus what its
    // cells take in bytes beyond their display width.
    std::uint64_t RuleBytes() const { return rule_bytes_; }

private:
    std::vector<std::uint64_t> widths_;
    std::uint64_t rule_bytes_;
};

}  // namespace pelmora::table
