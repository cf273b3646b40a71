// The table object: a header prepared when it is set, rows read from their
// source twice, once to measure every line and once to draw it.
#include "table/table.h"

#include <algorithm>
#include <utility>

#include "table/cell_text.h"
#include "table/width/tab_width.h"
#include "table/width/width.h"

namespace pelmora::table {

Table::Table(LineSink sink) : sink_(std::move(sink)) {}

void Table::SetHeader(std::span<const std::string_view> labels) {
    header_.clear();
    for (const std::string_view label : labels) header_.push_back(PrepareHeaderLabel(label));
    header_texts_.assign(header_.begin(), header_.end());
}

// The visual lines of one header or record: tabs expanded, texts split at
// line feeds. With `skip_blank`, a later line whose cells are all empty is
// left out; the first line is always visited.
template <class Visit>
void Table::ForEachVisualLine(std::span<const std::string_view> texts, bool skip_blank, Visit visit) {
    prepared_.clear();
    for (std::size_t i = 0; i < texts.size(); ++i) prepared_.push_back(ExpandTabs(texts[i], tab_buffers_[i]));
    visual_lines_.Start(prepared_, column_count_);
    for (bool first = true; visual_lines_.Next(); first = false) {
        if (first || !skip_blank || !visual_lines_.IsBlank()) visit(visual_lines_.line());
    }
}

// Measures one visual line that will be written: each cell's width goes to
// `widths` and widens its column; the line is counted.
void Table::MeasureLine(std::span<const std::string_view> line, std::vector<std::size_t>& widths) {
    ++content_lines_;
    for (std::size_t i = 0; i < column_count_; ++i) {
        const std::size_t text_width = width::DisplayWidth(line[i]);
        widths_.Fit(i, text_width, line[i].size());
        widths.push_back(text_width);
        bytes_beyond_width_ += line[i].size() - std::min(line[i].size(), text_width);
    }
}

// Whether expanding the tabs of `texts` alone would make one line larger
// than the whole table may be; such texts are never expanded.
bool Table::ExpandsBeyondLimit(std::span<const std::string_view> texts) const {
    for (const std::string_view text : texts) {
        const auto tabs = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\t'));
        if (tabs == 0) continue;
        const auto tab_width = static_cast<std::uint64_t>(width::TabWidth());
        if (text.size() + tabs * (tab_width - 1) > kMaxBytes) return true;
    }
    return false;
}

// A row of single-line texts keeps its widths in its slots; any other row,
// and one whose widths the slots cannot hold, keeps them in spill_. Texts
// before one that holds a tab or a line feed are measured again with it.
void Table::MeasureRow(std::span<const std::string_view> texts, std::uint16_t* slots) {
    bool single_lines = true;
    bool fits = true;
    for (std::size_t i = 0; single_lines && i < column_count_; ++i) {
        const std::optional<std::size_t> text_width =
            i < texts.size() ? width::SingleLineWidth(texts[i]) : std::optional<std::size_t>(0);
        single_lines = text_width.has_value();
        line_widths_[i] = text_width.value_or(0);
        fits = fits && line_widths_[i] < kSpilled;
    }
    if (single_lines) {
        ++content_lines_;
        for (std::size_t i = 0; i < column_count_; ++i) {
            const std::size_t bytes = i < texts.size() ? texts[i].size() : 0;
            widths_.Fit(i, line_widths_[i], bytes);
            bytes_beyond_width_ += bytes - std::min(bytes, line_widths_[i]);
        }
        if (fits) {
            std::copy(line_widths_.begin(), line_widths_.end(), slots);
            return;
        }
        spill_.insert(spill_.end(), line_widths_.begin(), line_widths_.end());
    } else {
        ForEachVisualLine(texts, true, [this](std::span<const std::string_view> line) { MeasureLine(line, spill_); });
    }
    slots[0] = kSpilled;
}

bool Table::Measure(RowSource& rows) {
    column_count_ = std::max(header_.size(), rows.ColumnCount());
    widths_ = ColumnWidths(column_count_);
    tab_buffers_.resize(column_count_);
    prepared_.reserve(column_count_);
    cells_.resize(column_count_);
    line_widths_.resize(column_count_);
    content_lines_ = bytes_beyond_width_ = 0;
    if (column_count_ == 0) return true;

    header_widths_.clear();
    ForEachVisualLine(header_texts_, false,
                      [this](std::span<const std::string_view> line) { MeasureLine(line, header_widths_); });
    const std::size_t row_count = rows.RowCount();
    cell_widths_ = std::make_unique_for_overwrite<std::uint16_t[]>(row_count * column_count_);
    spill_.clear();
    for (std::size_t r = 0; r < row_count; ++r) {
        const std::span<const std::string_view> texts = rows.Row(r);
        if (ExpandsBeyondLimit(texts)) return false;
        MeasureRow(texts, &cell_widths_[r * column_count_]);
    }
    // Every line, rules included, is as wide as the columns with their
    // bars; content lines add what their cells take beyond their width.
    const std::uint64_t line_bytes = widths_.RuleBytes();
    const std::uint64_t lines = content_lines_ + (row_count > 0 ? 3 : 2);
    if (line_bytes > kMaxBytes / lines || lines * line_bytes > kMaxBytes - std::min(kMaxBytes, bytes_beyond_width_)) {
        return false;
    }
    drawer_ = std::make_unique<LineDrawer>(widths_.widths(), sink_, widths_.LineBytes());
    return true;
}

void Table::DrawRow(std::span<const std::string_view> texts, const std::uint16_t* slots,
                    std::size_t& spilled) {
    if (slots[0] != kSpilled) {
        for (std::size_t i = 0; i < column_count_; ++i) {
            cells_[i] = i < texts.size() ? texts[i] : std::string_view();
            line_widths_[i] = slots[i];
        }
        drawer_->DrawContentLine(cells_, line_widths_, Alignment::kLeft);
        return;
    }
    ForEachVisualLine(texts, true, [&](std::span<const std::string_view> line) {
        std::copy_n(spill_.begin() + static_cast<std::ptrdiff_t>(spilled), column_count_, line_widths_.begin());
        spilled += column_count_;
        drawer_->DrawContentLine(line, line_widths_, Alignment::kLeft);
    });
}

void Table::Draw(RowSource& rows) {
    if (column_count_ == 0) return;
    drawer_->DrawRule();
    std::size_t header_cell = 0;
    ForEachVisualLine(header_texts_, false, [&](std::span<const std::string_view> line) {
        const auto widths = std::span(header_widths_).subspan(header_cell, column_count_);
        header_cell += column_count_;
        drawer_->DrawContentLine(line, widths, Alignment::kCentre);
    });
    const std::size_t row_count = rows.RowCount();
    if (row_count > 0) drawer_->DrawRule();
    std::size_t spilled = 0;
    for (std::size_t r = 0; r < row_count; ++r) DrawRow(rows.Row(r), &cell_widths_[r * column_count_], spilled);
    drawer_->DrawRule();
}

}  // namespace pelmora::table
