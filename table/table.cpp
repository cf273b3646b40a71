// SPDX-License-Identifier: MIT
// The table object: a header prepared when it is set, rows read from their
// source twice, once to measure every line and once to draw it.
#include "table/table.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

#include "table/cell_text.h"
#include "table/width/width.h"

namespace pelmora::table {

Table::Table(LineSink sink) : sink_(std::move(sink)) {}

void Table::SetHeader(std::span<const std::string_view> labels) {
    header_.clear();
    for (const std::string_view label : labels) header_.push_back(PrepareHeaderLabel(label));
    header_texts_.assign(header_.begin(), header_.end());
}

// The visual lines of one header or record, texts split at line feeds, until
// `visit` returns false (then false). With `skip_blank`, a later line whose
// cells are all empty is left out; the first line is always visited.
template <class Visit>
bool Table::ForEachVisualLine(std::span<const std::string_view> texts, bool skip_blank, Visit visit) {
    visual_lines_.Start(texts, column_count_);
    for (bool first = true; visual_lines_.Next(); first = false) {
        if ((first || !skip_blank || !visual_lines_.IsBlank()) && !visit(visual_lines_.line())) return false;
    }
    return true;
}

// Measures one visual line that will be written: each cell widens its
// column, and the line is counted.
void Table::MeasureLine(std::span<const std::string_view> line) {
    std::uint64_t bytes_beyond_width = 0;
    for (std::size_t i = 0; i < column_count_; ++i) {
        const CellLineSize cell = MeasureCellLine(line[i]);
        widths_.Fit(i, cell.width);
        bytes_beyond_width += cell.bytes - std::min(cell.bytes, cell.width);
    }
    size_.CountLine(bytes_beyond_width);
}

// A row of single-line texts without tabs keeps its widths in its slots
// when they fit there; any other row is measured line by line and keeps
// nothing. Texts before one that holds a tab or a line feed are measured
// again with it. False once the table is sure to pass its ceiling.
bool Table::MeasureRow(std::span<const std::string_view> texts, std::uint16_t* slots) {
    bool single_lines = true;
    bool kept = true;
    for (std::size_t i = 0; single_lines && i < column_count_; ++i) {
        const std::optional<std::size_t> text_width =
            i < texts.size() ? width::SingleLineWidth(texts[i]) : std::optional<std::size_t>(0);
        single_lines = text_width.has_value();
        line_widths_[i] = text_width.value_or(0);
        kept = kept && line_widths_[i] < kNotKept;
    }
    if (single_lines && kept) {
        std::uint64_t bytes_beyond_width = 0;
        for (std::size_t i = 0; i < column_count_; ++i) {
            const std::uint64_t bytes = i < texts.size() ? texts[i].size() : 0;
            widths_.Fit(i, line_widths_[i]);
            bytes_beyond_width += bytes - std::min(bytes, line_widths_[i]);
            slots[i] = static_cast<std::uint16_t>(line_widths_[i]);
        }
        size_.CountLine(bytes_beyond_width);
        return size_.Fits(widths_.RuleBytes());
    }
    slots[0] = kNotKept;
    // Every byte the row's lines will write counts before any line is
    // measured, each tab as its spaces: a cell of many tabs fails here, and
    // every line measured after it is shorter than the ceiling, its width
    // within a 32-bit size_t.
    std::uint64_t text_bytes = 0;
    for (const std::string_view text : texts) {
        text_bytes += ExpandedBytes(text) - static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
    }
    if (!size_.Fits(widths_.RuleBytes(), text_bytes)) return false;
    return ForEachVisualLine(texts, true, [this](std::span<const std::string_view> line) {
        MeasureLine(line);
        return size_.Fits(widths_.RuleBytes());
    });
}

bool Table::Measure(RowSource& rows) {
    column_count_ = std::max(header_.size(), rows.ColumnCount());
    widths_ = ColumnWidths(column_count_);
    cells_.resize(column_count_);
    line_widths_.resize(column_count_);
    drawer_.reset();
    if (column_count_ == 0) return true;

    const std::size_t row_count = rows.RowCount();
    size_ = TableSize(row_count > 0 ? 3 : 2);
    ForEachVisualLine(header_texts_, false, [this](std::span<const std::string_view> line) {
        MeasureLine(line);
        return true;
    });
    if (!size_.Fits(widths_.RuleBytes())) return false;
    if (row_count > std::numeric_limits<std::size_t>::max() / sizeof(std::uint16_t) / column_count_) {
        throw std::length_error("more table cells than memory holds");
    }
    cell_widths_ = std::make_unique_for_overwrite<std::uint16_t[]>(row_count * column_count_);
    for (std::size_t r = 0; r < row_count; ++r) {
        if (!MeasureRow(rows.Row(r), &cell_widths_[r * column_count_])) return false;
    }
    drawer_ = std::make_unique<LineDrawer>(widths_.widths(), sink_, size_.LongestLine(widths_.RuleBytes()));
    return true;
}

// Draws one visual line, its cells measured again.
void Table::DrawLine(std::span<const std::string_view> line, Alignment alignment) {
    for (std::size_t i = 0; i < column_count_; ++i) line_widths_[i] = width::ExpandedDisplayWidth(line[i]);
    drawer_->DrawContentLine(line, line_widths_, alignment);
}

void Table::DrawRow(std::span<const std::string_view> texts, const std::uint16_t* slots) {
    if (slots[0] != kNotKept) {
        for (std::size_t i = 0; i < column_count_; ++i) {
            cells_[i] = i < texts.size() ? texts[i] : std::string_view();
            line_widths_[i] = slots[i];
        }
        drawer_->DrawTabFreeLine(cells_, line_widths_);
        return;
    }
    ForEachVisualLine(texts, true, [this](std::span<const std::string_view> line) {
        DrawLine(line, Alignment::kLeft);
        return true;
    });
}

void Table::Draw(RowSource& rows) {
    if (column_count_ == 0) return;
    drawer_->DrawRule();
    ForEachVisualLine(header_texts_, false, [this](std::span<const std::string_view> line) {
        DrawLine(line, Alignment::kCentre);
        return true;
    });
    const std::size_t row_count = rows.RowCount();
    if (row_count > 0) drawer_->DrawRule();
    for (std::size_t r = 0; r < row_count; ++r) DrawRow(rows.Row(r), &cell_widths_[r * column_count_]);
    drawer_->DrawRule();
}

}  // namespace pelmora::table
