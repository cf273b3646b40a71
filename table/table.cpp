// The table object: a header prepared when it is set, rows kept as given
// until the table is drawn once, in one pass to measure and one to draw.
#include "table/table.h"

#include <algorithm>
#include <utility>

#include "memory/huge_pages.h"
#include "table/cell_text.h"
#include "table/column_widths.h"
#include "table/visual_lines.h"

namespace pelmora::table {
namespace {

// Header lines are never left out, even when blank.
template <class Visit>
void ForEachHeaderLine(std::span<const std::string_view> header, std::size_t column_count,
                       Visit visit) {
    VisualLines lines;
    lines.Start(header, column_count);
    while (lines.Next()) visit(lines.line());
}

}  // namespace

Table::Table(LineSink sink) : sink_(std::move(sink)) {}

void Table::SetHeader(std::span<const std::string_view> labels) {
    header_.clear();
    for (const std::string_view label : labels) header_.push_back(PrepareHeaderLabel(label));
}

void Table::ReserveRows(std::size_t row_count) {
    row_texts_.reserve(row_count * header_.size());
    row_ends_.reserve(row_count);
    AdviseHugePages(row_texts_.data(), row_texts_.capacity() * sizeof(std::string_view));
    AdviseHugePages(row_ends_.data(), row_ends_.capacity() * sizeof(std::size_t));
}

void Table::AppendRow(std::span<const std::string_view> texts) {
    row_texts_.insert(row_texts_.end(), texts.begin(), texts.end());
    row_ends_.push_back(row_texts_.size());
    widest_row_ = std::max(widest_row_, texts.size());
}

// Rows are prepared afresh on every walk rather than kept prepared, so a
// stored row costs only its views. A record's first line is always visited;
// its later blank lines are left out.
template <class Visit>
void Table::ForEachRowLine(std::size_t column_count, Visit visit) const {
    std::vector<std::string> tab_buffers(column_count);
    std::vector<std::string_view> prepared;
    VisualLines lines;
    std::size_t begin = 0;
    for (const std::size_t end : row_ends_) {
        prepared.clear();
        for (std::size_t i = begin; i < end; ++i) {
            prepared.push_back(ExpandTabs(row_texts_[i], tab_buffers[i - begin]));
        }
        lines.Start(prepared, column_count);
        for (bool first = true; lines.Next(); first = false) {
            if (first || !lines.IsBlank()) visit(lines.line());
        }
        begin = end;
    }
}

void Table::Draw() {
    const std::size_t column_count = std::max(header_.size(), widest_row_);
    if (column_count == 0) return;
    const std::vector<std::string_view> header(header_.begin(), header_.end());

    ColumnWidths widths(column_count);
    const auto fit = [&widths](std::span<const std::string_view> line) { widths.Fit(line); };
    ForEachHeaderLine(header, column_count, fit);
    ForEachRowLine(column_count, fit);

    LineDrawer drawer(widths.widths(), sink_);
    drawer.DrawRule();
    ForEachHeaderLine(header, column_count, [&drawer](std::span<const std::string_view> line) {
        drawer.DrawContentLine(line, Alignment::kCentre);
    });
    if (!row_ends_.empty()) drawer.DrawRule();
    ForEachRowLine(column_count, [&drawer](std::span<const std::string_view> line) {
        drawer.DrawContentLine(line, Alignment::kLeft);
    });
    drawer.DrawRule();
}

}  // namespace pelmora::table
