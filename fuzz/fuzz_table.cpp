// SPDX-License-Identifier: MIT
// Fuzz target: cell preparation and drawing. Input bytes split at NUL into
// header labels and row texts; the first byte shapes the table and picks its
// tab width. Row texts keep their tabs until they are written: the table must
// be the one drawn from texts whose tabs were expanded first.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/split_input.h"
#include "fuzz/tabs_expanded.h"
#include "table/table.h"
#include "table/text_rows.h"
#include "table/width/tab_width.h"
#include "table/width/width.h"

namespace {

// The widths the first byte's top two bits pick: the usual one, and the
// narrowest, a middling and the widest that a setting can give.
constexpr std::array<int, 4> kTabWidths = {8, 1, 3, pelmora::table::width::kMaxTabWidth};

// Bytes whose width depends on their neighbours (escape sequences) or on
// standing alone (a lone control byte counts one column): with them in a
// cell, a line measured whole may differ from the sum of its cells.
bool MeasuresAlone(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F;
    });
}

// Draws the table of `labels` and `fields` in rows of `row_size`: whether it
// is within its limit, and its lines.
bool DrawTable(std::span<const std::string_view> labels, std::span<const std::string_view> fields, std::size_t row_size,
               const pelmora::table::width::WidthSettings& settings, std::vector<std::string>& lines) {
    const pelmora::table::Table table([&lines](std::string_view line) { lines.emplace_back(line); }, settings, labels);
    std::vector<std::vector<std::string_view>> rows;
    for (std::size_t i = 0; i < fields.size(); i += row_size) {
        const auto row = fields.subspan(i, std::min(row_size, fields.size() - i));
        rows.emplace_back(row.begin(), row.end());
    }
    pelmora::table::TextRows source(std::move(rows));
    std::optional<pelmora::table::MeasuredTable> measured = table.Measure(source);
    if (!lines.empty()) std::abort();  // nothing is written while measuring
    if (measured) measured->Draw();
    return measured.has_value();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t header_size = data[0] % 8;
    const std::size_t row_size = data[0] / 8 % 8 + 1;
    const int tab_width = kTabWidths[data[0] / 64];
    pelmora::table::width::FixedTabWidth tab_width_source(tab_width);
    const pelmora::table::width::WidthSettings settings{{}, tab_width_source};
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::vector<std::string_view> fields = pelmora::fuzz::SplitAtNul(input);
    const std::size_t labels = std::min(header_size, fields.size());
    const auto label_span = std::span(fields).first(labels);
    const auto row_fields = std::span(fields).subspan(labels);

    std::vector<std::string> lines;
    const bool within_limit = DrawTable(label_span, row_fields, row_size, settings, lines);

    std::vector<std::string> expanded_storage;
    for (const std::string_view field : row_fields) {
        expanded_storage.push_back(pelmora::fuzz::WithTabsExpanded(field, static_cast<std::size_t>(tab_width)));
    }
    const std::vector<std::string_view> expanded_fields(expanded_storage.begin(), expanded_storage.end());
    std::vector<std::string> expanded_lines;
    if (DrawTable(label_span, expanded_fields, row_size, settings, expanded_lines) != within_limit) std::abort();
    if (expanded_lines != lines) std::abort();
    if (!within_limit) return 0;

    if (lines.empty()) {
        if (labels > 0 || fields.size() > labels) std::abort();
        return 0;
    }
    // Rules of "+" and "-" first and last; every line one line feed long.
    const std::string& rule = lines.front();
    if (lines.size() < 3 || lines.back() != rule) std::abort();
    if (rule.find_first_not_of("+-") != rule.size() - 1) std::abort();
    for (const std::string& line : lines) {
        if (line.find('\n') != line.size() - 1) std::abort();
        if (line.front() != '+' && line.front() != '|') std::abort();
    }
    // Every line as wide as the rules, when cells measure the same alone.
    if (!MeasuresAlone(input)) return 0;
    for (const std::string& line : lines) {
        const std::string_view text = std::string_view(line).substr(0, line.size() - 1);
        if (pelmora::table::width::DisplayWidth(text, settings) != rule.size() - 1) std::abort();
    }
    return 0;
}
