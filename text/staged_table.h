// SPDX-License-Identifier: MIT
// The one lookup routine of the generated character tables: a value of a few
// bits per code point, stored as three stages with repeated parts shared.
#pragma once

#include <cstdint>

namespace pelmora::text {

// The top bits of a code point pick a chunk, the middle bits a block within
// the chunk, the low bits a value packed into the block's bytes.
template <class TopIndex, class ChunkIndex>
struct StagedTable {
    const TopIndex* top;
    const ChunkIndex* chunks;
    const std::uint8_t* blocks;
    unsigned bits;
    unsigned top_shift;
    unsigned block_shift;

    // Only for cp <= U+10FFFF.
    constexpr unsigned Lookup(char32_t cp) const {
        const unsigned chunk_mask = (1u << (top_shift - block_shift)) - 1;
        const unsigned block_mask = (1u << block_shift) - 1;
        const unsigned chunk = top[cp >> top_shift];
        const unsigned block = chunks[(chunk << (top_shift - block_shift)) | ((cp >> block_shift) & chunk_mask)];
        const unsigned bit = ((block << block_shift) | (cp & block_mask)) * bits;
        return (blocks[bit / 8] >> (bit % 8)) & ((1u << bits) - 1);
    }
};

}  // namespace pelmora::text
