// SPDX-License-Identifier: MIT
// The JSON reader that hands out every text as a string: frozen, for fuzzing
// only. Its behaviour must match rates/query/json_reader.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "errors/result.h"

namespace pelmora::fuzz::reference {

enum class JsonKind { kObject, kArray, kString, kNumber, kBoolean, kNull };

// The kind's name as error messages show it ("object", "number", ...).
std::string_view JsonKindName(JsonKind kind);

// A cursor over one JSON text. Every reading call returns false on a syntax
// error, after which error() tells what and where, and the reader is spent.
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
    // the input when the value needs no decoding, otherwise into a buffer
    // that the next string read reuses.
    bool ReadString(std::string_view& text);

    // Reads a number value and gives its literal text.
    bool ReadNumber(std::string_view& literal);

    // Reads an object, calling on_member(key) for each member with the
    // reader placed before the member's value; on_member must read or skip
    // that value. The key may point into the string buffer: use it before
    // reading the value.
    template <class OnMember>
    bool ReadObject(OnMember on_member);

    // Reads an array, calling on_element(index) for each element with the
    // reader placed before it; on_element must read or skip the element.
    template <class OnElement>
    bool ReadArray(OnElement on_element);

    // Skips one value of any kind, checking its syntax. Nesting depth costs
    // one bit of heap, not stack, per level.
    bool SkipValue();

    // Checks that only white space is left.
    bool ExpectEnd();

    std::size_t offset() const { return pos_; }
    const errors::Error& error() const { return error_; }

private:
    bool ReadMemberKey(std::string_view& key);
    // After a member or an element: consumes ',' (closed = false) or the
    // closing bracket (closed = true).
    bool ReadSeparator(char close, const char* context, bool& closed);
    bool ReadEscape(std::size_t& i);
    bool ReadHex4(std::size_t at, char32_t& unit);
    bool ReadLiteral(std::string_view word);
    void SkipWhiteSpace();
    bool FailAt(std::size_t at, std::string_view context);
    bool FailEnd();
    bool FailDepth(std::size_t at);

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string buffer_;         // unescaped text of the last string read
    std::size_t depth_ = 0;      // containers open in ReadObject and ReadArray
    std::vector<bool> nesting_;  // SkipValue's open containers: true = object
    errors::Error error_;
};

template <class OnMember>
bool JsonReader::ReadObject(OnMember on_member) {
    if (++depth_ > kMaxDepth) return FailDepth(pos_);
    ++pos_;  // '{', seen by PeekValue
    SkipWhiteSpace();
    if (pos_ < text_.size() && text_[pos_] == '}') {
        ++pos_;
        --depth_;
        return true;
    }
    for (bool closed = false; !closed;) {
        std::string_view key;
        if (!ReadMemberKey(key) || !on_member(key) ||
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

}  // namespace pelmora::fuzz::reference
