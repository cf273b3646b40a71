// SPDX-License-Identifier: MIT
// Reading JSON text (RFC 8259) in place: values, strings, numbers, skipping.
// Owns the grammar and its syntax-error messages; knows nothing of records.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "errors/result.h"
#include "text/ascii_run.h"
#include "text/utf8.h"

namespace pelmora::rates::query {

enum class JsonKind { kObject, kArray, kString, kNumber, kBoolean, kNull };

// The kind's name as error messages show it ("object", "number", ...).
std::string_view JsonKindName(JsonKind kind);

// Where ReadString writes the text of a string that had to change (escapes,
// bytes replaced by U+FFFD): Begin, then the pieces in order, then End.
// Append returns false when the text cannot be kept; reading then stops.
class ChangedTextSink {
public:
    virtual bool Begin() = 0;
    virtual bool Append(std::string_view piece) = 0;
    // The whole text written since Begin.
    virtual std::string_view End() = 0;

protected:
    ~ChangedTextSink() = default;
};

// A key that an object's reader can take where it stands, without a scan:
// plain ASCII of up to kMaxBytes (no '"', '\\' or control byte), held as its
// bytes, closing quote and the ':' after it in two words, beside a mask of
// the bytes that count.
class KnownKey {
public:
    static constexpr std::size_t kMaxBytes = 14;

    constexpr explicit KnownKey(std::string_view key) : size_(key.size()) {
        for (std::size_t i = 0; i < key.size(); ++i) Put(i, key[i]);
        Put(key.size(), '"');
        Put(key.size() + 1, ':');
    }

private:
    friend class JsonReader;

    // Byte i of the two words as a load of the bytes in memory gives it.
    constexpr void Put(std::size_t i, char byte) {
        const std::size_t in_word = std::endian::native == std::endian::little ? i % 8 : 7 - i % 8;
        bytes_[i / 8] |= std::uint64_t{static_cast<unsigned char>(byte)} << (8 * in_word);
        mask_[i / 8] |= std::uint64_t{0xFF} << (8 * in_word);
    }

    std::uint64_t bytes_[2] = {};
    std::uint64_t mask_[2] = {};
    std::size_t size_;
};

// A cursor over one JSON text. Every reading call returns false on a syntax
// error, after which error() tells what and where, and the reader is spent;
// or when a ChangedTextSink refused a text, which it then knows.
class JsonReader {
public:
    // Containers nested deeper than this are a syntax error, so that no
    // reply can make reading it arbitrarily deep.
    static constexpr std::size_t kMaxDepth = 10000;

    explicit JsonReader(std::string_view text) : text_(text) {}

    // Skips white space and tells which kind of value starts there, without
    // consuming it.
    bool PeekValue(JsonKind& kind);

    // Reads a string value and gives its unescaped text. The text points into
    // the input when the value needs no decoding, otherwise into `changed`,
    // by default a buffer that the next string read reuses.
    bool ReadString(std::string_view& text);
    bool ReadString(std::string_view& text, ChangedTextSink& changed);

    // Reads a number value and gives its literal text.
    bool ReadNumber(std::string_view& literal);

    // Reads an object, calling on_member(key) for each member with the
    // reader placed before the member's value; on_member must read or skip
    // that value. The key may point into the string buffer: use it before
    // reading the value.
    template <class OnMember>
    bool ReadObject(OnMember on_member);

    // ReadObject, with expected() before each member naming the KnownKey
    // most likely next, or nothing. Objects of one kind mostly name their
    // members in one order, and most values are plain strings, so:
    // - a member written just as that key, ':', a string that needs no
    //   decoding (ASCII from the space up and valid three-byte UTF-8, no
    //   escape) and the ',' or '}' after it, with no white space, is taken
    //   whole by a few inline lines: on_plain_member(value);
    // - any other member calls on_member(key, taken), which reads its value,
    //   `taken` telling that the key was the expected one, written just so
    //   with its ':' and taken in place.
    // Either way the key, value and separator are the ones reading them step
    // by step would give.
    template <class Expected, class OnPlainMember, class OnMember>
    bool ReadObject(Expected expected, OnPlainMember on_plain_member, OnMember on_member);

    // Reads an array, calling on_element(index) for each element with the
    // reader placed before it; on_element must read or skip the element.
    template <class OnElement>
    bool ReadArray(OnElement on_element);

    // Skips one value of any kind, checking its syntax. Nesting depth costs
    // one bit of heap, not stack, per level.
    bool SkipValue();

    // Checks that only white space is left.
    bool ExpectEnd();

    const errors::Error& error() const { return error_; }

private:
    // Bytes that a string copies through without a closer look: ASCII from
    // the space up other than '"' and '\\'. Control bytes, escapes and
    // non-ASCII stop the scan.
    static constexpr text::AsciiRunStops kStringStops{'"', '\\'};

    // Most values, keys and separators are read by a few inline lines. A
    // value that does not start with '"' where it stands, and a string that
    // is not plain up to its closing quote, go on in the general code, which
    // takes them from where the inline lines left them.
    bool PeekValueAfterWhiteSpace(JsonKind& kind);
    // ReadString from text_[i], the first byte at which a plain run ended.
    bool ReadStringFrom(std::size_t i, std::string_view& text, ChangedTextSink& changed);
    bool ReadMemberKey(std::string_view& key, ChangedTextSink& changed);
    bool IsKnownKeyAt(const KnownKey& known, std::size_t at) const;
    bool TakeKnownKey(const KnownKey& known, std::string_view& key);
    bool TakePlainMember(const KnownKey& known, std::string_view& value, bool& closed);
    // Past the valid three-byte sequences, most CJK text, from text_[i] on:
    // they change nothing in a string.
    std::size_t AfterThreeByteRunes(std::size_t i) const;
    // After a member or an element: consumes ',' (closed = false) or the
    // closing bracket (closed = true).
    bool ReadSeparator(char close, const char* context, bool& closed);
    bool ReadEscape(std::size_t& i, ChangedTextSink& changed);
    bool ReadHex4(std::size_t at, char32_t& unit);
    bool ReadLiteral(std::string_view word);
    void SkipWhiteSpace();
    bool FailAt(std::size_t at, std::string_view context);
    bool FailEnd();
    bool FailDepth(std::size_t at);

    std::string_view text_;
    std::size_t pos_ = 0;
    // The default place for unescaped text, reused from string to string.
    class ReusedText final : public ChangedTextSink {
    public:
        bool Begin() override {
            text_.clear();
            return true;
        }
        bool Append(std::string_view piece) override {
            text_.append(piece);
            return true;
        }
        std::string_view End() override { return text_; }

    private:
        std::string text_;
    };

    ReusedText reused_;

    // Where a skipped string's changed text goes: nowhere, as nobody reads it.
    class DroppedText final : public ChangedTextSink {
    public:
        bool Begin() override { return true; }
        bool Append(std::string_view) override { return true; }
        std::string_view End() override { return {}; }
    };

    DroppedText dropped_;
    std::size_t depth_ = 0;      // containers open in ReadObject and ReadArray
    std::vector<bool> nesting_;  // SkipValue's open containers: true = object
    errors::Error error_;
};

inline void JsonReader::SkipWhiteSpace() {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
        ++pos_;
    }
}

inline bool JsonReader::PeekValue(JsonKind& kind) {
    // A string with no white space before it: most values.
    if (pos_ < text_.size() && text_[pos_] == '"') {
        kind = JsonKind::kString;
        return true;
    }
    return PeekValueAfterWhiteSpace(kind);
}

inline bool JsonReader::ReadString(std::string_view& text) { return ReadString(text, reused_); }

inline bool JsonReader::ReadString(std::string_view& text, ChangedTextSink& changed) {
    // A plain run up to the closing '"': most strings, which change nothing.
    const std::size_t start = pos_ + 1;  // after the opening '"'
    const std::size_t end = text::AsciiRunEnd(text_, start, kStringStops);
    if (end < text_.size() && text_[end] == '"') {
        text = std::string_view(text_.data() + start, end - start);
        pos_ = end + 1;
        return true;
    }
    return ReadStringFrom(end, text, changed);
}

// Whether the string at `at` is `known`, its closing quote and ':', read as
// two words when they lie within the text.
inline bool JsonReader::IsKnownKeyAt(const KnownKey& known, std::size_t at) const {
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    if (text_.size() - at <= 2 * kWord || text_[at] != '"') return false;
    std::uint64_t first, second;
    std::memcpy(&first, text_.data() + at + 1, kWord);
    std::memcpy(&second, text_.data() + at + 1 + kWord, kWord);
    return (((first ^ known.bytes_[0]) & known.mask_[0]) | ((second ^ known.bytes_[1]) & known.mask_[1])) == 0;
}

// Whether the string at pos_ is `known` with its ':': then it is the key,
// pos_ past the ':'.
inline bool JsonReader::TakeKnownKey(const KnownKey& known, std::string_view& key) {
    if (!IsKnownKeyAt(known, pos_)) return false;
    key = std::string_view(text_.data() + pos_ + 1, known.size_);
    pos_ += known.size_ + 3;
    return true;
}

// Whether the member at pos_ is `known`, a plain string value and the ','
// or '}' right after it: then `value` and `closed` are set and pos_ is past
// the separator.
inline bool JsonReader::TakePlainMember(const KnownKey& known, std::string_view& value, bool& closed) {
    if (!IsKnownKeyAt(known, pos_)) return false;
    const std::size_t at = pos_ + known.size_ + 3;  // the value's opening quote
    if (at == text_.size() || text_[at] != '"') return false;
    std::size_t end = text::AsciiRunEnd(text_, at + 1, kStringStops);
    while (end < text_.size() && text::IsThreeByteRune(text_, end)) {
        end = text::AsciiRunEnd(text_, AfterThreeByteRunes(end), kStringStops);
    }
    if (text_.size() - end < 2 || text_[end] != '"' || (text_[end + 1] != ',' && text_[end + 1] != '}')) return false;
    value = std::string_view(text_.data() + at + 1, end - at - 1);
    closed = text_[end + 1] == '}';
    pos_ = end + 2;
    return true;
}

inline std::size_t JsonReader::AfterThreeByteRunes(std::size_t i) const {
    while (i < text_.size() && text::IsThreeByteRune(text_, i)) i += 3;
    return i;
}

// Reads a member's key, its changed text going to `changed`, and the ':'
// after it.
inline bool JsonReader::ReadMemberKey(std::string_view& key, ChangedTextSink& changed) {
    SkipWhiteSpace();
    if (pos_ == text_.size()) return FailEnd();
    if (text_[pos_] != '"') return FailAt(pos_, "looking for beginning of object key string");
    if (!ReadString(key, changed)) return false;
    SkipWhiteSpace();
    if (pos_ == text_.size()) return FailEnd();
    if (text_[pos_] != ':') return FailAt(pos_, "after object key");
    ++pos_;
    return true;
}

inline bool JsonReader::ReadSeparator(char close, const char* context, bool& closed) {
    SkipWhiteSpace();
    if (pos_ == text_.size()) return FailEnd();
    if (text_[pos_] != ',' && text_[pos_] != close) return FailAt(pos_, context);
    closed = text_[pos_] == close;
    ++pos_;
    return true;
}

template <class OnMember>
bool JsonReader::ReadObject(OnMember on_member) {
    return ReadObject([] { return static_cast<const KnownKey*>(nullptr); }, [](std::string_view) {},
                      [&on_member](std::string_view key, bool) { return on_member(key); });
}

template <class Expected, class OnPlainMember, class OnMember>
bool JsonReader::ReadObject(Expected expected, OnPlainMember on_plain_member, OnMember on_member) {
    if (++depth_ > kMaxDepth) return FailDepth(pos_);
    ++pos_;  // '{', seen by PeekValue
    SkipWhiteSpace();
    if (pos_ < text_.size() && text_[pos_] == '}') {
        ++pos_;
        --depth_;
        return true;
    }
    for (bool closed = false; !closed;) {
        const KnownKey* const known = expected();
        std::string_view value;
        if (known != nullptr && TakePlainMember(*known, value, closed)) {
            on_plain_member(value);
            continue;
        }
        SkipWhiteSpace();
        std::string_view key;
        const bool taken = known != nullptr && TakeKnownKey(*known, key);
        if ((!taken && !ReadMemberKey(key, reused_)) || !on_member(key, taken) ||
            !ReadSeparator('}', "after object key:value pair", closed)) {
            return false;
        }
    }
    --depth_;
    return true;
}

template <class OnElement>
bool JsonReader::ReadArray(OnElement on_element) {
    if (++depth_ > kMaxDepth) return FailDepth(pos_);
    ++pos_;  // '[', seen by PeekValue
    SkipWhiteSpace();
    if (pos_ < text_.size() && text_[pos_] == ']') {
        ++pos_;
        --depth_;
        return true;
    }
    bool closed = false;
    for (std::size_t index = 0; !closed; ++index) {
        if (!on_element(index) || !ReadSeparator(']', "after array element", closed)) {
            return false;
        }
    }
    --depth_;
    return true;
}

}  // namespace pelmora::rates::query
