// SPDX-License-Identifier: MIT
// What a table writes, counted while it is measured, and its ceiling: every
// line is as long as a rule, and a content line adds its cells' extra bytes.
#pragma once

#include <algorithm>
#include <cstdint>

namespace pelmora::table {

// Columns only widen as lines are measured, so a count that has passed the
// ceiling stays past it: a table can fail as soon as it is sure to, before
// the rest is measured. All of it in 64 bits, on 32-bit hosts too.
class TableSize {
public:
    // The most bytes a table may write, rules and line feeds included. Far
    // above the table of any reply within the tool's other limits, it bounds
    // what a few kilobytes of reply can make it write: a cell of many lines
    // beside a wide one writes their product.
    static constexpr std::uint64_t kMaxBytes = std::uint64_t{1} << 32;

    // `rules`: the rules the table draws, two without rows and three with.
    explicit TableSize(std::uint64_t rules = 2) : lines_(rules) {}

    // One content line more, whose cells take `bytes_beyond_width` more
    // bytes than display columns (the bytes of a wide character, say).
    void CountLine(std::uint64_t bytes_beyond_width) {
        ++lines_;
        bytes_beyond_width_ += bytes_beyond_width;
        most_beyond_width_ = std::max(most_beyond_width_, bytes_beyond_width);
    }

    // Whether the lines counted, with rules of `rule_bytes`, and
    // `text_bytes` of cell text on lines still to be counted fit in
    // kMaxBytes.
    bool Fits(std::uint64_t rule_bytes, std::uint64_t text_bytes = 0) const {
        if (rule_bytes > kMaxBytes / lines_) return false;
        const std::uint64_t left = kMaxBytes - lines_ * rule_bytes;
        return bytes_beyond_width_ <= left && text_bytes <= left - bytes_beyond_width_;
    }

    // The longest line counted, with rules of `rule_bytes`.
    std::uint64_t LongestLine(std::uint64_t rule_bytes) const { return rule_bytes + most_beyond_width_; }

private:
    std::uint64_t lines_;  // rules included
    std::uint64_t bytes_beyond_width_ = 0;
    std::uint64_t most_beyond_width_ = 0;
};

}  // namespace pelmora::table
