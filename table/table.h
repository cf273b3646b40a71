// SPDX-License-Identifier: MIT
// The table object: a header prepared when the table is made, rows read from
// their source twice, once to measure every line and once to draw it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "table/draw.h"
#include "table/table_size.h"
#include "table/visual_lines.h"
#include "table/width/width.h"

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

class Table;

// A table measured against its rows, ready to draw them: its column widths,
// each row's cell widths when the row is one line without tabs and every
// cell is narrower than 255 columns (a byte a cell: a million rows keep 7 MB,
// not 14), and one line buffer as long as its longest line. Only
// Table::Measure makes one. Nothing is kept per visual line: drawing
// measures the lines of any other row again.
class MeasuredTable {
public:
    // Writes the top rule, the header lines (centred), the header rule when
    // there are rows, the row lines (left-aligned) and the bottom rule, from
    // the rows it was measured from. A table without header and rows writes
    // nothing. Measuring a cell line that holds an escape sequence copies
    // it, so memory can run out here too (std::bad_alloc).
    void Draw();

private:
    friend class Table;

    MeasuredTable(const Table& table, RowSource& rows, std::size_t column_count,
                  std::unique_ptr<std::uint8_t[]> kept_widths, VisualLines visual_lines,
                  std::vector<std::uint64_t> line_widths, LineDrawer drawer);
    void DrawLine(std::span<const std::string_view> line, Alignment alignment);
    void DrawRow(std::span<const std::string_view> texts, const std::uint8_t* kept_widths);

    const Table& table_;
    RowSource& rows_;
    std::size_t column_count_;
    // Per row, each cell's display width, or a mark in the first slot that
    // the row's widths are not kept.
    std::unique_ptr<std::uint8_t[]> kept_widths_;
    // What drawing reuses from line to line, grown while measuring.
    VisualLines visual_lines_;
    std::vector<std::uint64_t> line_widths_;
    LineDrawer drawer_;
};

// A header and the settings its rows are measured and drawn under.
class Table {
public:
    // Prepares the header labels at once (trimmed, tab-expanded, formatted).
    // The tab width source of `settings` must outlive the table.
    Table(LineSink sink, width::WidthSettings settings, std::span<const std::string_view> header_labels);
    // What it measures refers to it, and its header texts to its own
    // strings: it stays where it was made.
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Measures the header and every line of `rows`: the table ready to draw
    // them, or nothing once it is sure to be larger than
    // TableSize::kMaxBytes: each line is counted as it is measured, and the
    // text of a row of several lines (or tabs) before its lines are, so a
    // table too large ends early. Throws std::bad_alloc (or a container's
    // std::length_error) when memory runs out. Nothing has been written
    // then. The table and `rows`, unchanged, must outlive what it returns.
    [[nodiscard]] std::optional<MeasuredTable> Measure(RowSource& rows) const&;
    // A temporary table would be gone before what it measured is drawn.
    std::optional<MeasuredTable> Measure(RowSource& rows) const&& = delete;

private:
    friend class MeasuredTable;

    LineSink sink_;
    width::WidthSettings settings_;
    std::vector<std::string> header_;
    std::vector<std::string_view> header_texts_;
};

}  // namespace pelmora::table
