// SPDX-License-Identifier: MIT
// The table object: a header prepared when it is set, rows read from their
// source twice, once to measure every line and once to draw it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "table/column_widths.h"
#include "table/draw.h"
#include "table/table_size.h"
#include "table/visual_lines.h"

namespace pelmora::table {

// Where a table's rows come from, in order: the table keeps no copy of them.
// A row's texts are kept as given (tabs and line feeds are the table's to
// handle) and must stay valid until the next call of Row.
class RowSource {
public:
    virtual std::size_t RowCount() const = 0;
    // The most texts any row has.
    virtual std::size_t ColumnCount() const = 0;
    virtual std::span<const std::string_view> Row(std::size_t index) = 0;

protected:
    ~RowSource() = default;
};

// What a table holds beyond its rows: the column widths, each row's cell
// widths when the row is one line without tabs (two bytes a cell), and one
// line buffer, made once the table is measured, as long as its longest line.
// Nothing is kept per visual line: drawing measures the lines of any other
// row again.
class Table {
public:
    explicit Table(LineSink sink);

    // Prepares the labels at once (trimmed, tab-expanded, formatted).
    void SetHeader(std::span<const std::string_view> labels);

    // Measures the header and every line of `rows`. False once the table is
    // sure to be larger than TableSize::kMaxBytes: each line is counted as
    // it is measured, and the text of a row of several lines (or tabs)
    // before its lines are, so a table too large ends early. Throws
    // std::bad_alloc (or a container's std::length_error) when memory runs
    // out. Nothing has been written then.
    bool Measure(RowSource& rows);

    // Writes the top rule, the header lines (centred), the header rule when
    // there are rows, the row lines (left-aligned) and the bottom rule, from
    // the same rows that were measured. A table without header and rows
    // writes nothing. Measuring a cell line that holds an escape sequence
    // copies it, so memory can run out here too (std::bad_alloc).
    void Draw(RowSource& rows);

private:
    // In a row's first slot: the row's cell widths are not kept (it has
    // several lines, a tab, or a cell too wide for a slot).
    static constexpr std::uint16_t kNotKept = 0xFFFF;

    template <class Visit>
    bool ForEachVisualLine(std::span<const std::string_view> texts, bool skip_blank, Visit visit);
    bool MeasureRow(std::span<const std::string_view> texts, std::uint16_t* slots);
    void MeasureLine(std::span<const std::string_view> line);
    void DrawLine(std::span<const std::string_view> line, Alignment alignment);
    void DrawRow(std::span<const std::string_view> texts, const std::uint16_t* slots);

    LineSink sink_;
    std::vector<std::string> header_;
    std::vector<std::string_view> header_texts_;
    std::size_t column_count_ = 0;
    ColumnWidths widths_{0};
    TableSize size_;
    // Per row, each cell's display width, or kNotKept in the first slot.
    std::unique_ptr<std::uint16_t[]> cell_widths_;
    // What measuring and drawing reuse from line to line.
    VisualLines visual_lines_;
    std::vector<std::string_view> cells_;
    std::vector<std::uint64_t> line_widths_;
    std::unique_ptr<LineDrawer> drawer_;
};

}  // namespace pelmora::table
