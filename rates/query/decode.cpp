// SPDX-License-Identifier: MIT
// Decoding the rate service's JSON reply into the envelope and its records.
// Maps keys onto fields and reports the first value of the wrong kind.
#include "rates/query/decode.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "errors/out_of_memory.h"
#include "rates/query/json_reader.h"
#include "text/ascii.h"
#include "text/case_fold.h"
#include "text/utf8.h"

namespace pelmora::rates::query {

namespace {

// What the tool is doing when decoding needs memory, for the cause.
constexpr std::string_view kTask = "decoding the reply body";

enum EnvelopeField : std::size_t { kCode, kMessage, kData };
// In the order of EnvelopeField.
constexpr std::string_view kEnvelopeKeys[] = {"code", "message", "data"};

struct RecordField {
    std::string_view key;
    TextRef GetLatestData::*member;
};

constexpr RecordField kRecordFields[] = {
    {"currencyType", &GetLatestData::CurrencyType},
    {"currencyCHName", &GetLatestData::CurrencyCHName},
    {"currencyENName", &GetLatestData::CurrencyENName},
    {"reference", &GetLatestData::Reference},
    {"foreignBuy", &GetLatestData::ForeignBuy},
    {"foreignSell", &GetLatestData::ForeignSell},
    {"cashBuy", &GetLatestData::CashBuy},
    {"cashSell", &GetLatestData::CashSell},
    {"publishDate", &GetLatestData::PublishDate},
    {"publishTime", &GetLatestData::PublishTime},
};

// The record keys as an object's reader can take them in place.
template <std::size_t... kIndex>
constexpr std::array<KnownKey, sizeof...(kIndex)> KnownRecordKeys(std::index_sequence<kIndex...>) {
    return {KnownKey(kRecordFields[kIndex].key)...};
}
constexpr auto kKnownRecordKeys = KnownRecordKeys(std::make_index_sequence<std::size(kRecordFields)>());
static_assert(std::all_of(std::begin(kRecordFields), std::end(kRecordFields),
                          [](const RecordField& field) { return field.key.size() <= KnownKey::kMaxBytes; }));

std::string_view KeyOf(std::string_view key) { return key; }
std::string_view KeyOf(const RecordField& field) { return field.key; }

// Whether the key equals the field's key under simple case folding, code
// point by code point.
bool FoldedEquals(std::string_view key, std::string_view field_key) {
    std::size_t k = 0;
    for (std::size_t i = 0; i < key.size(); ++k) {
        if (k == field_key.size()) return false;
        const text::DecodedRune rune = text::DecodeRune(key, i);
        if (text::AsciiFold(rune.rune) != text::ToLowerAscii(field_key[k])) return false;
        i += rune.size;
    }
    return k == field_key.size();
}

// The index of the field that the key names, an exact match taking
// precedence over a folded one; std::size(fields) when none matches.
template <class Fields>
std::size_t MatchKey(std::string_view key, const Fields& fields) {
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        if (KeyOf(fields[i]) == key) return i;
    }
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        if (FoldedEquals(key, KeyOf(fields[i]))) return i;
    }
    return std::size(fields);
}

// Sets value only when the whole literal is an integer in range.
bool ParseInt32(std::string_view literal, std::int32_t& value) {
    const char* end = literal.data() + literal.size();
    std::int32_t parsed;
    const auto [stop, error] = std::from_chars(literal.data(), end, parsed);
    // A fraction or exponent stops the parse early.
    if (error != std::errc{} || stop != end) return false;
    value = parsed;
    return true;
}

// Where a value sits, as type errors name it: "code", "data[2]",
// "data[2].cashBuy".
struct ValuePath {
    std::string_view field;
    std::optional<std::size_t> index = std::nullopt;
    std::string_view member = {};

    std::string Text() const {
        std::string text(field);
        if (index) {
            text += '[';
            text += std::to_string(*index);
            text += ']';
        }
        if (!member.empty()) {
            text += '.';
            text += member;
        }
        return text;
    }
};

// Writes the texts of kept values that had to change into the arena, and
// remembers why it had to stop when it did.
class ArenaTarget final : public ChangedTextSink {
public:
    explicit ArenaTarget(ReplyTexts& texts) : texts_(texts) {}

    bool Begin() override {
        written_ = true;
        return Check(texts_.BeginArenaText());
    }
    bool Append(std::string_view piece) override { return Check(texts_.AppendArenaText(piece)); }
    std::string_view End() override {
        ref_ = texts_.EndArenaText();
        return texts_.Text(ref_);
    }

    // Before reading a value: whether the next text goes to the arena.
    void Reset() { written_ = false; }
    // After reading it: its ref, in the arena or in the body.
    TextRef RefOf(std::string_view text) const { return written_ ? ref_ : texts_.BodyRef(text); }
    ReplyTexts::ArenaWrite refusal() const { return refusal_; }

private:
    bool Check(ReplyTexts::ArenaWrite kept) {
        refusal_ = kept;
        return kept == ReplyTexts::ArenaWrite::kWritten;
    }

    ReplyTexts& texts_;
    bool written_ = false;
    TextRef ref_ = 0;
    ReplyTexts::ArenaWrite refusal_ = ReplyTexts::ArenaWrite::kWritten;
};

class EnvelopeDecoder {
public:
    explicit EnvelopeDecoder(std::string_view body) : reader_(body) { envelope_.texts = ReplyTexts(body); }
    EnvelopeDecoder(const EnvelopeDecoder&) = delete;
    EnvelopeDecoder& operator=(const EnvelopeDecoder&) = delete;

    errors::Result<GetLatestBody> Decode() {
        JsonKind kind;
        bool ok = reader_.PeekValue(kind);
        if (ok) {
            if (kind == JsonKind::kObject) {
                ok = DecodeEnvelope();
            } else if (kind == JsonKind::kNull) {
                ok = reader_.SkipValue();
            } else {
                ok = Mismatch(kind, {"top-level value"}, "object");
            }
        }
        if (resource_error_) return *resource_error_;
        if (!ok || !reader_.ExpectEnd()) return reader_.error();
        if (type_error_) return *type_error_;
        return std::move(envelope_);
    }

private:
    bool DecodeEnvelope() {
        return reader_.ReadObject([&](std::string_view key) {
            switch (MatchKey(key, kEnvelopeKeys)) {
                case kCode: return DecodeCode(envelope_.Code);
                case kMessage: return DecodeText(envelope_.Message, {kEnvelopeKeys[kMessage]});
                case kData: return DecodeRecords(envelope_.Data);
                default: return reader_.SkipValue();
            }
        });
    }

    bool DecodeCode(std::int32_t& code) {
        const ValuePath path{kEnvelopeKeys[kCode]};
        JsonKind kind;
        if (!reader_.PeekValue(kind)) return false;
        if (kind == JsonKind::kNull) return reader_.SkipValue();
        if (kind != JsonKind::kNumber) return Mismatch(kind, path, "int32");
        std::string_view literal;
        if (!reader_.ReadNumber(literal)) return false;
        if (!ParseInt32(literal, code)) {
            NoteTypeError("number " + std::string(literal), path, "int32");
        }
        return true;
    }

    bool DecodeText(TextRef& text, const ValuePath& path) {
        JsonKind kind;
        if (!reader_.PeekValue(kind)) return false;
        if (kind == JsonKind::kNull) return reader_.SkipValue();
        if (kind != JsonKind::kString) return Mismatch(kind, path, "string");
        std::string_view decoded;
        arena_.Reset();
        if (!reader_.ReadString(decoded, arena_)) {
            switch (arena_.refusal()) {
                case ReplyTexts::ArenaWrite::kWritten: return false;  // a syntax error
                case ReplyTexts::ArenaWrite::kOverCeiling:
                    return FailResource("reply texts larger than " + std::to_string(kMaxArenaBytes) +
                                        " bytes once unescaped");
                case ReplyTexts::ArenaWrite::kNoMemory: return FailResource(errors::OutOfMemory(kTask));
            }
        }
        text = arena_.RefOf(decoded);
        return true;
    }

    // Element i decodes into the record already at i, when there is one (a
    // repeated "data" key merges), so the list is only cut at the end. A new
    // record is stored once, whole.
    bool DecodeRecords(memory::PodArray<GetLatestData>& records) {
        const ValuePath path{kEnvelopeKeys[kData]};
        JsonKind kind;
        if (!reader_.PeekValue(kind)) return false;
        if (kind == JsonKind::kNull) {
            records.Truncate(0);
            return reader_.SkipValue();
        }
        if (kind != JsonKind::kArray) return Mismatch(kind, path, "array");
        std::size_t count = 0;
        const bool ok = reader_.ReadArray([&](std::size_t index) {
            count = index + 1;
            if (index < records.size()) return DecodeRecord(records[index], index);
            if (index == kMaxRecords) {
                return FailResource("reply holds more than " + std::to_string(kMaxRecords) + " rate records");
            }
            GetLatestData record;
            if (!DecodeRecord(record, index)) return false;
            return records.PushBack(record) || FailResource(errors::OutOfMemory(kTask));
        });
        if (!ok) return false;
        records.Truncate(count);
        return true;
    }

    bool DecodeRecord(GetLatestData& record, std::size_t index) {
        JsonKind kind;
        if (!reader_.PeekValue(kind)) return false;
        if (kind == JsonKind::kNull) return reader_.SkipValue();
        if (kind != JsonKind::kObject) {
            return Mismatch(kind, {kEnvelopeKeys[kData], index}, "object");
        }
        // The field after the one last read is expected next.
        std::size_t next = 0;
        const auto expected = [&next]() -> const KnownKey* {
            return next < kKnownRecordKeys.size() ? &kKnownRecordKeys[next] : nullptr;
        };
        // A plain string is the text DecodeText would keep: in the body.
        const auto take_plain = [&](std::string_view value) {
            record.*kRecordFields[next].member = envelope_.texts.BodyRef(value);
            ++next;
        };
        return reader_.ReadObject(expected, take_plain, [&](std::string_view key, bool taken) {
            // The expected key is its field's exact match.
            const std::size_t field = taken ? next : MatchKey(key, kRecordFields);
            next = field + 1;
            if (field == std::size(kRecordFields)) return reader_.SkipValue();
            const RecordField& target = kRecordFields[field];
            return DecodeText(record.*target.member, {kEnvelopeKeys[kData], index, target.key});
        });
    }

    // Notes a value of the wrong kind and skips it; decoding goes on.
    bool Mismatch(JsonKind kind, const ValuePath& path, std::string_view expected) {
        NoteTypeError(std::string(JsonKindName(kind)), path, expected);
        return reader_.SkipValue();
    }

    void NoteTypeError(const std::string& value, const ValuePath& path, std::string_view expected) {
        if (type_error_) return;  // the first one is reported
        type_error_ =
            errors::Error{"cannot decode " + value + " into " + path.Text() + " of type " + std::string(expected)};
    }

    // The reply asks for more than the tool holds: decoding stops here.
    bool FailResource(std::string message) {
        resource_error_ = errors::Error{std::move(message)};
        return false;
    }

    JsonReader reader_;
    GetLatestBody envelope_;
    ArenaTarget arena_{envelope_.texts};
    std::optional<errors::Error> type_error_;
    std::optional<errors::Error> resource_error_;
};

}  // namespace

errors::Result<GetLatestBody> DecodeGetLatestBody(std::string_view body) {
    // Offsets of texts in the body must stay below the arena's; a body the
    // client accepts always does.
    if (body.size() >= kArenaText) return errors::Error{"reply body too large to decode"};
    return errors::UnlessOutOfMemory(
        [&] { return EnvelopeDecoder(body).Decode(); },
        [] { return errors::Result<GetLatestBody>(errors::Error{errors::OutOfMemory(kTask)}); });
}

errors::Result<RateList> RatesFromReply(memory::ByteBuffer body) {
    errors::Result<GetLatestBody> decoded = DecodeGetLatestBody(body.view());
    if (!decoded.ok()) return decoded.error();
    GetLatestBody& envelope = decoded.value();
    if (envelope.Code != 0) {
        const std::string code = std::to_string(envelope.Code);
        return errors::UnlessOutOfMemory(
            [&] { return errors::Error{"resp code is " + code + ", body is " + std::string(body.view())}; },
            [&] {
                return errors::Error{"resp code is " + code + ", body of " + std::to_string(body.size()) +
                                     " bytes not shown: " + errors::OutOfMemory()};
            });
    }
    return RateList(std::move(body), std::move(envelope));
}

}  // namespace pelmora::rates::query
