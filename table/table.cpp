// SPDX-License-Identifier: MIT
// The table object: a header prepared when the table is made, rows read from
// their source twice, once to measure every line and once to draw it.
#include "table/table.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

#include "table/cell_text.h"
#include "table/column_widths.h"

namespace pelmora::table {
namespace {

// In a row's first slot: the row's cell widths are not kept (it has
// several lines, a tab, or a cell too wide for a slot's byte).
constexpr std::uint8_t kNotKept = 0xFF;

// One visual line: a cell line per column.
using CellLines = std::span<const std::string_view>;

// The visual lines of one header or record, texts split at line feeds and
// laid over `column_count` columns, until `visit` returns false (then
// false). With `skip_blank`, a later line whose cells are all empty is left
// out; the first line is always visited.
template <class Visit>
bool ForEachVisualLine(VisualLines& visual_lines, std::span<const std::string_view> texts, std::size_t column_count,
                       bool skip_blank, Visit visit) {
    visual_lines.Start(texts, column_count);
    for (bool first = true; visual_lines.Next(); first = false) {
        if ((first || !skip_blank || !visual_lines.IsBlank()) && !visit(visual_lines.line())) return false;
    }
    return true;
}

// Measures a table line by line: each cell line widens its column, and each
// line is counted towards the table's size.
struct Measuring {
    Measuring(const width::WidthSettings& width_settings, std::size_t columns, std::uint64_t rules)
        : settings(width_settings), column_count(columns), widths(columns), size(rules), line_widths(columns) {}

    // Measures one visual line that will be written: each cell widens its
    // column, and the line is counted.
    void MeasureLine(CellLines line) {
        std::uint64_t bytes_beyond_width = 0;
        for (std::size_t i = 0; i < column_count; ++i) {
            const CellLineSize cell = MeasureCellLine(line[i], settings);
            widths.Fit(i, cell.width);
            bytes_beyond_width += cell.bytes - std::min(cell.bytes, cell.width);
        }
        size.CountLine(bytes_beyond_width);
    }

    // Measures the header's visual lines, none left out. False once the
    // table is sure to pass its ceiling.
    bool MeasureHeader(std::span<const std::string_view> texts) {
        ForEachVisualLine(visual_lines, texts, column_count, false, [this](CellLines line) {
            MeasureLine(line);
            return true;
        });
        return size.Fits(widths.RuleBytes());
    }

    // A row of single-line texts without tabs keeps its widths in its slots
    // when they fit there; any other row is measured line by line and keeps
    // nothing. Texts before one that holds a tab or a line feed are measured
    // again with it. False once the table is sure to pass its ceiling.
    bool MeasureRow(std::span<const std::string_view> texts, std::uint8_t* slots) {
        bool single_lines = true;
        bool kept = true;
        for (std::size_t i = 0; single_lines && i < column_count; ++i) {
            const std::size_t text_width = i < texts.size() ? width::SingleLineWidth(texts[i], settings) : 0;
            single_lines = text_width != width::kNotSingleLine;
            line_widths[i] = single_lines ? text_width : 0;
            kept = kept && line_widths[i] < kNotKept;
        }
        if (single_lines && kept) {
            std::uint64_t bytes_beyond_width = 0;
            for (std::size_t i = 0; i < column_count; ++i) {
                const std::uint64_t bytes = i < texts.size() ? texts[i].size() : 0;
                widths.Fit(i, line_widths[i]);
                bytes_beyond_width += bytes - std::min(bytes, line_widths[i]);
                slots[i] = static_cast<std::uint8_t>(line_widths[i]);
            }
            size.CountLine(bytes_beyond_width);
            return size.Fits(widths.RuleBytes());
        }
        slots[0] = kNotKept;
        // Every byte the row's lines will write counts before any line is
        // measured, each tab as its spaces: a cell of many tabs fails here,
        // and every line measured after it is shorter than the ceiling, its
        // width within a 32-bit size_t.
        std::uint64_t text_bytes = 0;
        for (const std::string_view text : texts) {
            text_bytes += ExpandedBytes(text, settings.tab_width) -
                          static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
        }
        if (!size.Fits(widths.RuleBytes(), text_bytes)) return false;
        return ForEachVisualLine(visual_lines, texts, column_count, true, [this](CellLines line) {
            MeasureLine(line);
            return size.Fits(widths.RuleBytes());
        });
    }

    const width::WidthSettings& settings;
    const std::size_t column_count;
    ColumnWidths widths;
    TableSize size;
    // Reused from line to line, and handed on to drawing grown.
    VisualLines visual_lines;
    std::vector<std::uint64_t> line_widths;
};

}  // namespace

Table::Table(LineSink sink, width::WidthSettings settings, std::span<const std::string_view> header_labels)
    : sink_(std::move(sink)), settings_(settings) {
    for (const std::string_view label : header_labels) {
        header_.push_back(PrepareHeaderLabel(label, settings_.tab_width));
    }
    header_texts_.assign(header_.begin(), header_.end());
}

std::optional<MeasuredTable> Table::Measure(RowSource& rows) const& {
    const std::size_t column_count = std::max(header_.size(), rows.ColumnCount());
    // A table without columns draws nothing, its rows included.
    const std::size_t row_count = column_count == 0 ? 0 : rows.RowCount();
    Measuring measuring(settings_, column_count, row_count > 0 ? 3 : 2);
    if (!measuring.MeasureHeader(header_texts_)) return std::nullopt;
    if (column_count > 0 && row_count > std::numeric_limits<std::size_t>::max() / column_count) {
        throw std::length_error("more table cells than memory holds");
    }
    auto kept_widths = std::make_unique_for_overwrite<std::uint8_t[]>(row_count * column_count);
    for (std::size_t r = 0; r < row_count; ++r) {
        if (!measuring.MeasureRow(rows.Row(r), &kept_widths[r * column_count])) return std::nullopt;
    }
    LineDrawer drawer(measuring.widths.widths(), settings_.tab_width, sink_,
                      measuring.size.LongestLine(measuring.widths.RuleBytes()));
    return MeasuredTable(*this, rows, column_count, std::move(kept_widths), std::move(measuring.visual_lines),
                         std::move(measuring.line_widths), std::move(drawer));
}

MeasuredTable::MeasuredTable(const Table& table, RowSource& rows, std::size_t column_count,
                             std::unique_ptr<std::uint8_t[]> kept_widths, VisualLines visual_lines,
                             std::vector<std::uint64_t> line_widths, LineDrawer drawer)
    : table_(table),
      rows_(rows),
      column_count_(column_count),
      kept_widths_(std::move(kept_widths)),
      visual_lines_(std::move(visual_lines)),
      line_widths_(std::move(line_widths)),
      drawer_(std::move(drawer)) {}

// Draws one visual line, its cells measured again.
void MeasuredTable::DrawLine(CellLines line, Alignment alignment) {
    for (std::size_t i = 0; i < column_count_; ++i) {
        line_widths_[i] = width::ExpandedDisplayWidth(line[i], table_.settings_);
    }
    drawer_.DrawContentLine(line, line_widths_, alignment);
}

void MeasuredTable::DrawRow(std::span<const std::string_view> texts, const std::uint8_t* kept_widths) {
    if (kept_widths[0] != kNotKept) {
        drawer_.DrawTabFreeLine(texts, kept_widths);
        return;
    }
    ForEachVisualLine(visual_lines_, texts, column_count_, true, [this](CellLines line) {
        DrawLine(line, Alignment::kLeft);
        return true;
    });
}

void MeasuredTable::Draw() {
    if (column_count_ == 0) return;
    drawer_.DrawRule();
    ForEachVisualLine(visual_lines_, table_.header_texts_, column_count_, false, [this](CellLines line) {
        DrawLine(line, Alignment::kCentre);
        return true;
    });
    const std::size_t row_count = rows_.RowCount();
    if (row_count > 0) drawer_.DrawRule();
    for (std::size_t r = 0; r < row_count; ++r) DrawRow(rows_.Row(r), &kept_widths_[r * column_count_]);
    drawer_.DrawRule();
}

}  // namespace pelmora::table
