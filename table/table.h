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

class Table {
public:
    // The most bytes a table may write, rules and line feeds included. Far
    // above the table of any reply within the tool's other limits, it bounds
    // what a few kilobytes of reply can make it write: a cell of many lines
    // beside a wide one writes their product.
    static constexpr std::uint64_t kMaxBytes = std::uint64_t{1} << 32;

    explicit Table(LineSink sink);

    // Prepares the labels at once (trimmed, tab-expanded, formatted).
    void SetHeader(std::span<const std::string_view> labels);

    // Measures the header and every line of `rows`: the column widths and
    // each cell line's own width, kept for drawing. False when the table
    // would be larger than kMaxBytes; throws std::bad_alloc (or a container's
    // std::length_error) when memory runs out. Nothing has been written then.
    bool Measure(RowSource& rows);

    // Writes the top rule, the header lines (centred), the header rule when
    // there are rows, the row lines (left-aligned) and the bottom rule, from
    // the same rows that were measured. Allocates nothing. A table without
    // header and rows writes nothing.
    void Draw(RowSource& rows);

private:
    // A cell width that a row's fixed slot cannot hold: the row's widths are
    // in spill_ instead, one per cell of each of its visual lines.
    static constexpr std::uint16_t kSpilled = 0xFFFF;

    template <class Visit>
    void ForEachVisualLine(std::span<const std::string_view> texts, bool skip_blank, Visit visit);
    void MeasureRow(std::span<const std::string_view> texts, std::uint16_t* slots);
    void MeasureLine(std::span<const std::string_view> line, std::vector<std::size_t>& widths);
    bool ExpandsBeyondLimit(std::span<const std::string_view> texts) const;
    void DrawRow(std::span<const std::string_view> texts, const std::uint16_t* slots,
                 std::size_t& spilled);

    LineSink sink_;
    std::vector<std::string> header_;
    std::vector<std::string_view> header_texts_;
    std::size_t column_count_ = 0;
    ColumnWidths widths_{0};
    // Per row, each cell's display width, or kSpilled in the first slot.
    std::unique_ptr<std::uint16_t[]> cell_widths_;
    std::vector<std::size_t> spill_;
    std::vector<std::size_t> header_widths_;  // per header line, each cell's width
    // What the table will write: its content lines, and what their cells
    // take in bytes beyond their display width.
    std::uint64_t content_lines_ = 0;
    std::uint64_t bytes_beyond_width_ = 0;
    // What drawing reuses, sized while measuring.
    std::vector<std::string> tab_buffers_;
    std::vector<std::string_view> prepared_;
    VisualLines visual_lines_;
    std::vector<std::string_view> cells_;
    std::vector<std::size_t> line_widths_;
    std::unique_ptr<LineDrawer> drawer_;
};

}  // namespace pelmora::table
