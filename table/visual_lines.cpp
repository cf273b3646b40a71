// SPDX-License-Identifier: MIT
// Visual lines of a header or a record: the texts of its cells, split at
// line feeds and laid side by side, one cell line per column.
#include "table/visual_lines.h"

#include <algorithm>

namespace pelmora::table {

void VisualLines::Start(std::span<const std::string_view> texts, std::size_t column_count) {
    cells_.clear();
    for (const std::string_view text : texts) cells_.push_back({text, true});
    line_.assign(column_count, std::string_view());
}

bool VisualLines::Next() {
    bool any = false;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        Cell& cell = cells_[i];
        if (!cell.has_line) {
            line_[i] = {};
            continue;
        }
        any = true;
        const std::size_t feed = cell.unread.find('\n');
        if (feed == std::string_view::npos) {
            line_[i] = cell.unread;
            cell.has_line = false;
        } else {
            line_[i] = cell.unread.substr(0, feed);
            cell.unread.remove_prefix(feed + 1);
        }
    }
    return any;
}

bool VisualLines::IsBlank() const {
    return std::all_of(line_.begin(), line_.end(), [](std::string_view cell_line) { return cell_line.empty(); });
}

}  // namespace pelmora::table
