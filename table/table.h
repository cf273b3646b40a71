// The table object: a header prepared when it is set, rows kept as given
// until the table is drawn once, in one pass to measure and one to draw.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "table/draw.h"

namespace pelmora::table {

class Table {
public:
    explicit Table(LineSink sink);

    // Prepares the labels at once (trimmed, tab-expanded, formatted).
    void SetHeader(std::span<const std::string_view> labels);

    // Makes room for `row_count` rows as wide as the header.
    void ReserveRows(std::size_t row_count);

    // Keeps the texts unchanged, as views: what they view must stay alive and
    // unchanged until Draw() has returned.
    void AppendRow(std::span<const std::string_view> texts);

    // Writes the top rule, the header lines (centred), the header rule when
    // there are rows, the row lines (left-aligned) and the bottom rule. A
    // table without header and rows writes nothing.
    void Draw();

private:
    template <class Visit>
    void ForEachRowLine(std::size_t column_count, Visit visit) const;

    LineSink sink_;
    std::vector<std::string> header_;
    std::vector<std::string_view> row_texts_;  // every row's texts, one after another
    std::vector<std::size_t> row_ends_;        // per row, the end of its texts in row_texts_
    std::size_t widest_row_ = 0;
};

}  // namespace pelmora::table
