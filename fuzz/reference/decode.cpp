// SPDX-License-Identifier: MIT
// The decoder that keeps every text as a string, in place of a view of the
// body: frozen, for fuzzing only, the oracle of fuzz_records.
#include "fuzz/reference/decode.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/reference/json_reader.h"
#include "text/ascii.h"
#include "text/case_fold.h"
#include "text/utf8.h"

namespace pelmora::fuzz::reference {

namespace {

enum EnvelopeField : std::size_t { kCode, kMessage, kData };
// In the order of EnvelopeField.
constexpr std::string_view kEnvelopeKeys[] = {"code", "message", "data"};

struct RecordField {
    std::string_view key;
    std::string Record::*member;
};

constexpr RecordField kRecordFields[] = {
    {"currencyType", &Record::CurrencyType},
    {"currencyCHName", &Record::CurrencyCHName},
    {"currencyENName", &Record::CurrencyENName},
    {"reference", &Record::Reference},
    {"foreignBuy", &Record::ForeignBuy},
    {"foreignSell", &Record::ForeignSell},
    {"cashBuy", &Record::CashBuy},
    {"cashSell", &Record::CashSell},
    {"publishDate", &Record::PublishDate},
    {"publishTime", &Record::PublishTime},
};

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

class EnvelopeDecoder {
public:
    explicit EnvelopeDecoder(std::string_view body) : reader_(body) {}

    errors::Result<Envelope> Decode() {
        Envelope envelope;
        JsonKind kind;
        bool ok = reader_.PeekValue(kind);
        if (ok) {
            if (kind == JsonKind::kObject) {
                ok = DecodeEnvelope(envelope);
            } else if (kind == JsonKind::kNull) {
                ok = reader_.SkipValue();
            } else {
                ok = Mismatch(kind, {"top-level value"}, "object");
            }
        }
        if (!ok || !reader_.ExpectEnd()) return reader_.error();
        if (type_error_) return *type_error_;
        return envelope;
    }

private:
    bool DecodeEnvelope(Envelope& envelope) {
        return reader_.ReadObject([&](std::string_view key) {
            switch (MatchKey(key, kEnvelopeKeys)) {
                case kCode: return DecodeCode(envelope.Code);
                case kMessage: return DecodeText(envelope.Message, {kEnvelopeKeys[kMessage]});
                case kData: return DecodeRecords(envelope.Data);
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

    bool DecodeText(std::string& text, const ValuePath& path) {
        JsonKind kind;
        if (!reader_.PeekValue(kind)) return false;
        if (kind == JsonKind::kNull) return reader_.SkipValue();
        if (kind != JsonKind::kString) return Mismatch(kind, path, "string");
        std::string_view decoded;
        if (!reader_.ReadString(decoded)) return false;
        text.assign(decoded);
        return true;
    }

    // Element i decodes into the record already at i, when there is one (a
    // repeated "data" key merges), so the list is only cut at the end.
    bool DecodeRecords(std::vector<Record>& records) {
        const ValuePath path{kEnvelopeKeys[kData]};
        JsonKind kind;
        if (!reader_.PeekValue(kind)) return false;
        if (kind == JsonKind::kNull) {
            records.clear();
            return reader_.SkipValue();
        }
        if (kind != JsonKind::kArray) return Mismatch(kind, path, "array");
        std::size_t count = 0;
        const bool ok = reader_.ReadArray([&](std::size_t index) {
            if (index == records.size()) records.emplace_back();
            count = index + 1;
            return DecodeRecord(records[index], index);
        });
        if (!ok) return false;
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(count), records.end());
        return true;
    }

    bool DecodeRecord(Record& record, std::size_t index) {
        JsonKind kind;
        if (!reader_.PeekValue(kind)) return false;
        if (kind == JsonKind::kNull) return reader_.SkipValue();
        if (kind != JsonKind::kObject) {
            return Mismatch(kind, {kEnvelopeKeys[kData], index}, "object");
        }
        return reader_.ReadObject([&](std::string_view key) {
            const std::size_t field = MatchKey(key, kRecordFields);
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
        type_error_ = errors::Error{"cannot decode " + value + " into " + path.Text() + " of type " +
                            std::string(expected)};
    }

    JsonReader reader_;
    std::optional<errors::Error> type_error_;
};

}  // namespace

errors::Result<Envelope> Decode(std::string_view body) {
    return EnvelopeDecoder(body).Decode();
}

}  // namespace pelmora::fuzz::reference
