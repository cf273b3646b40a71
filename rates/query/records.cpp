// SPDX-License-Identifier: MIT
// The decoded reply of the rate service: the envelope, its rate records and
// the texts they name, which stay exactly as received (after JSON unescaping).
#include "rates/query/records.h"

#include <cstring>

namespace pelmora::rates::query {
namespace {

using ArenaLength = std::uint32_t;

}  // namespace

std::string_view ReplyTexts::ArenaText(TextRef ref) const {
    const char* at = arena_.data() + (ref - kArenaText);
    ArenaLength length;
    std::memcpy(&length, at, sizeof length);
    return {at + sizeof length, length};
}

ReplyTexts::ArenaWrite ReplyTexts::BeginArenaText() {
    open_ = arena_.size();
    const ArenaLength unknown = 0;
    return AppendArenaText(std::string_view(reinterpret_cast<const char*>(&unknown), sizeof unknown));
}

ReplyTexts::ArenaWrite ReplyTexts::AppendArenaText(std::string_view piece) {
    if (piece.size() > kMaxArenaBytes - arena_.size()) return ArenaWrite::kOverCeiling;
    return arena_.Append(piece) ? ArenaWrite::kWritten : ArenaWrite::kNoMemory;
}

TextRef ReplyTexts::EndArenaText() {
    const auto length = static_cast<ArenaLength>(arena_.size() - open_ - sizeof(ArenaLength));
    std::memcpy(arena_.data() + open_, &length, sizeof length);
    return kArenaText + static_cast<TextRef>(open_);
}

}  // namespace pelmora::rates::query
