// SPDX-License-Identifier: MIT
// The decoded reply of the rate service: the envelope, its rate records and
// the texts they name, which stay exactly as received (after JSON unescaping).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "memory/byte_buffer.h"
#include "memory/pod_array.h"
#include "text/ascii_run.h"

namespace pelmora::rates::query {

// A text of the reply, four bytes wide so that a million records stay small:
// 0 is the empty text; below kArenaText, the offset in the reply body of a
// JSON string's first byte, the string running up to the next '"' (it had
// no escape and no byte to replace); from kArenaText up, a text that had to
// change, at that offset in the arena behind its length (four bytes).
using TextRef = std::uint32_t;
inline constexpr TextRef kArenaText = TextRef{1} << 31;

struct GetLatestData {
    TextRef CurrencyType = 0;
    TextRef CurrencyCHName = 0;
    TextRef CurrencyENName = 0;
    TextRef Reference = 0;
    TextRef ForeignBuy = 0;
    TextRef ForeignSell = 0;
    TextRef CashBuy = 0;
    TextRef CashSell = 0;
    TextRef PublishDate = 0;
    TextRef PublishTime = 0;
};

// The most records a reply may hold, and the most bytes of texts that had to
// change: what a reply can make the tool hold beyond its body.
inline constexpr std::size_t kMaxRecords = 10'000'000;
inline constexpr std::size_t kMaxArenaBytes = std::size_t{1} << 30;
// Every arena text, length included, has a ref.
static_assert(kArenaText + kMaxArenaBytes + sizeof(std::uint32_t) <= UINT32_MAX);

// The texts that TextRefs name: a view of the reply body, and the arena.
class ReplyTexts {
public:
    ReplyTexts() = default;
    // `body` must outlive the texts and be shorter than kArenaText.
    explicit ReplyTexts(std::string_view body) : body_(body) {}

    // Inline, the body's texts found many bytes at a time: the table reads
    // every text of every record twice.
    std::string_view Text(TextRef ref) const {
        if (ref >= kArenaText) return ArenaText(ref);
        if (ref == 0) return {};
        return {body_.data() + ref, text::FindByte(body_, ref, '"') - ref};
    }

    // The ref of a text that lies in the body, or is empty.
    TextRef BodyRef(std::string_view text) const {
        return text.empty() ? 0 : static_cast<TextRef>(text.data() - body_.data());
    }

    // A text that had to change is written into the arena piece by piece:
    // Begin, Append each piece, End. The arena passes neither
    // kMaxArenaBytes nor what the system gives.
    enum class ArenaWrite { kWritten, kOverCeiling, kNoMemory };
    ArenaWrite BeginArenaText();
    ArenaWrite AppendArenaText(std::string_view piece);
    TextRef EndArenaText();

private:
    std::string_view ArenaText(TextRef ref) const;

    std::string_view body_;
    memory::ByteBuffer arena_;
    std::size_t open_ = 0;  // where the text being written starts: its length
};

// The envelope as decoded; its texts are those of `texts`.
struct GetLatestBody {
    std::int32_t Code = 0;
    TextRef Message = 0;
    memory::PodArray<GetLatestData> Data;
    ReplyTexts texts;
};

// The rate list: the records in the service's order, with the reply body
// and the arena their texts live in.
class RateList {
public:
    RateList() = default;
    RateList(memory::ByteBuffer body, GetLatestBody envelope)
        : body_(std::move(body)), records_(std::move(envelope.Data)), texts_(std::move(envelope.texts)) {}

    std::size_t size() const { return records_.size(); }
    const GetLatestData& operator[](std::size_t i) const { return records_[i]; }
    std::string_view Text(TextRef ref) const { return texts_.Text(ref); }

private:
    memory::ByteBuffer body_;
    memory::PodArray<GetLatestData> records_;
    ReplyTexts texts_;
};

}  // namespace pelmora::rates::query
