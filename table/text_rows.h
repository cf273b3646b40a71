// SPDX-License-Identifier: MIT
// Tests and fuzzing only: a table's rows given as lists of texts, standing
// in for the rate list.
#pragma once

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "table/table.h"

namespace pelmora::table {

class TextRows final : public RowSource {
public:
    explicit TextRows(std::vector<std::vector<std::string_view>> rows) : rows_(std::move(rows)) {}

    std::size_t RowCount() const override { return rows_.size(); }
    std::size_t ColumnCount() const override {
        std::size_t widest = 0;
        for (const auto& row : rows_) widest = std::max(widest, row.size());
        return widest;
    }
    std::span<const std::string_view> Row(std::size_t index) override { return rows_[index]; }

private:
    std::vector<std::vector<std::string_view>> rows_;
};

}  // namespace pelmora::table
