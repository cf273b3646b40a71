// SPDX-License-Identifier: MIT
// Visual lines of a header or a record: the texts of its cells, split at
// line feeds and laid side by side, one cell line per column.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace pelmora::table {

// Walks the visual lines of one header or record. Visual line j holds, per
// column, the j-th line of that cell's text, or the empty text once the cell
// has fewer lines or the section has no cell there. Reused from record to
// record so that walking allocates nothing once its buffers have grown.
class VisualLines {
public:
    // Starts on `texts` (their tabs are the caller's to measure), laid out
    // over `column_count` columns, at least texts.size(). The texts must
    // outlive the walk.
    void Start(std::span<const std::string_view> texts, std::size_t column_count);

    // Moves to the next visual line; false once every text is used up.
    bool Next();

    // The current visual line: one cell line per column.
    std::span<const std::string_view> line() const { return line_; }

    // True when every cell line of the current visual line has length zero.
    bool IsBlank() const;

private:
    struct Cell {
        std::string_view unread;
        bool has_line;  // false once the text's last line has been taken
    };

    std::vector<Cell> cells_;
    std::vector<std::string_view> line_;
};

}  // namespace pelmora::table
