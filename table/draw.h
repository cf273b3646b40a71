// SPDX-License-Identifier: MIT
// Drawing a table's lines in the ASCII frame: rules of "+" and "-", content
// lines of cells between "|", each line handed on whole in one piece.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "table/width/tab_width.h"

namespace pelmora::table {

// Receives each finished output line, line feed included.
using LineSink = std::function<void(std::string_view line)>;

// Writes `line` to standard output in one write; the outcome is ignored.
void WriteToStdout(std::string_view line);

enum class Alignment { kLeft, kCentre };

// Composes and hands on the lines of one table in one line buffer, made
// once as long as the longest line: drawing allocates nothing.
class LineDrawer {
public:
    // `widths` include the pads; each is at least the pads' width. A tab
    // becomes as many spaces as `tab_width` gives, which must outlive the
    // drawer. `line_bytes`: the longest line to be drawn, rules included;
    // throws std::length_error when no string can hold it, std::bad_alloc
    // when the memory is refused.
    LineDrawer(std::vector<std::uint64_t> widths, width::TabWidthSource& tab_width, LineSink sink,
               std::uint64_t line_bytes);

    // Every rule is the same in this glyph set: top, under the header, bottom.
    void DrawRule();

    // One cell line per column, each no wider than its column minus the pads,
    // with its display width as measured. A tab is written as tab-width
    // spaces, as it was measured.
    void DrawContentLine(std::span<const std::string_view> cells, std::span<const std::uint64_t> cell_widths,
                         Alignment alignment);

    // DrawContentLine, left-aligned, for texts known to hold no tab or line
    // feed, one per column (the empty text for a column past the end of
    // `texts`), with their display widths: each text and its pads are
    // written into place, nothing measured or searched.
    void DrawTabFreeLine(std::span<const std::string_view> texts, const std::uint8_t* text_widths);

private:
    void Pad(std::uint64_t count);
    // The spaces a cell has beside its text: at least the two pads.
    std::uint64_t Room(std::size_t column, std::uint64_t cell_width) const;

    std::vector<std::uint64_t> widths_;
    LineSink sink_;
    std::string line_;
    width::TabWidthSource& tab_width_;
};

}  // namespace pelmora::table
