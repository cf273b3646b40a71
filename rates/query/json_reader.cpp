// SPDX-License-Identifier: MIT
// Reading JSON text (RFC 8259) in place: values, strings, numbers, skipping.
// Owns the grammar and its syntax-error messages; knows nothing of records.
#include "rates/query/json_reader.h"

#include <string>

#include "text/quote.h"
#include "text/utf8.h"

namespace pelmora::rates::query {

namespace {

// U+FFFD, which stands for each byte that does not begin valid UTF-8.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Gives 0 to 15, or -1 for a byte that is no hex digit, since 0 is itself a valid digit.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Parses four hex digits at text[at] without reporting anything; false when
// they are not there.
bool ParseHex4(std::string_view text, std::size_t at, char32_t& unit) {
    // The subtraction is unsigned, so `at` must not be past the end of the text. Both callers have
    // checked the two bytes before it.
    if (text.size() - at < 4) return false;
    unit = 0;
    for (std::size_t k = at; k < at + 4; ++k) {
        const int digit = HexValue(text[k]);
        if (digit < 0) return false;
        // Each digit moves the earlier ones up four bits: 0063 ends as 0x63, the letter c. After a
        // failure, unit may hold a partial value.
        unit = (unit << 4) | static_cast<char32_t>(digit);
    }
    return true;
}

}  // namespace

std::string_view JsonKindName(JsonKind kind) {
    // In the order of JsonKind.
    constexpr std::string_view kNames[] = {"object", "array", "string", "number", "boolean", "null"};
    // The kind is used as an index, so a new JsonKind needs a name at the same position.
    return kNames[static_cast<int>(kind)];
}

// Tells the kind from the first byte alone and leaves pos_ on it. A misspelled word such as "trux"
// still passes as boolean here and fails later in ReadLiteral.
bool JsonReader::PeekValueAfterWhiteSpace(JsonKind& kind) {
    SkipWhiteSpace();
    if (pos_ == text_.size()) return FailEnd();
    switch (text_[pos_]) {
        case '{': kind = JsonKind::kObject; return true;
        case '[': kind = JsonKind::kArray; return true;
        case '"': kind = JsonKind::kString; return true;
        case 't':
        case 'f': kind = JsonKind::kBoolean; return true;
        case 'n': kind = JsonKind::kNull; return true;
        default:
            if (text_[pos_] == '-' || IsDigit(text_[pos_])) {
                kind = JsonKind::kNumber;
                return true;
            }
            return FailAt(pos_, "looking for beginning of value");
    }
}

// Reads the string whose opening quote is at pos_, with the bytes before i already known to be
// plain. Text that needs no change is returned as a view into the input; `changed` is used only
// from the first escape or invalid byte on. pos_ moves only on success.
bool JsonReader::ReadStringFrom(std::size_t i, std::string_view& text, ChangedTextSink& changed) {
    const std::size_t start = pos_ + 1;  // after the opening '"'
    std::size_t run = start;             // first byte not yet written to `changed`
    bool changing = false;
    // A plain run ended at i: the next one is looked for after each byte.
    for (;; i = text::AsciiRunEnd(text_, i, kStringStops)) {
        if (i == text_.size()) return FailEnd();
        const auto b = static_cast<unsigned char>(text_[i]);
        if (b == '"') {
            if (changing) {
                if (!changed.Append(text_.substr(run, i - run))) return false;
                text = changed.End();
            } else {
                text = text_.substr(start, i - start);
            }
            pos_ = i + 1;
            return true;
        }
        if (b >= 0x80) {
            if (text::IsThreeByteRune(text_, i)) {
                i = AfterThreeByteRunes(i);
                continue;
            }
            const text::DecodedRune rune = text::DecodeRune(text_, i);
            if (rune.valid) {
                // Valid characters stay in the pending run, so they cost no copy until something
                // has to change.
                i += rune.size;
                continue;
            }
        } else if (b != '\\') {
            return FailAt(i, "in string literal");
        }
        if (!changing) {
            // Begun once per string, at its first change.
            if (!changed.Begin()) return false;
            changing = true;
        }
        if (!changed.Append(text_.substr(run, i - run))) return false;
        if (b == '\\') {
            if (!ReadEscape(i, changed)) return false;
        } else {
            if (!changed.Append(kReplacement)) return false;
            // Moves one byte only, because a valid character may start right after the invalid
            // byte.
            ++i;
        }
        run = i;
    }
}

// Decodes the escape at text_[i] ('\\') into `changed` and moves i past it.
bool JsonReader::ReadEscape(std::size_t& i, ChangedTextSink& changed) {
    if (i + 1 == text_.size()) return FailEnd();
    char simple = 0;
    switch (text_[i + 1]) {
        case '"': simple = '"'; break;
        case '\\': simple = '\\'; break;
        case '/': simple = '/'; break;
        case 'b': simple = '\b'; break;
        case 'f': simple = '\f'; break;
        case 'n': simple = '\n'; break;
        case 'r': simple = '\r'; break;
        case 't': simple = '\t'; break;
        case 'u': break;
        default: return FailAt(i + 1, "in string escape code");
    }
    if (simple != 0) {
        i += 2;
        return changed.Append(std::string_view(&simple, 1));
    }
    char32_t unit;
    if (!ReadHex4(i + 2, unit)) return false;
    i += 6;
    if (unit >= 0xD800 && unit <= 0xDFFF) {
        // Only a high surrogate escape directly followed by a low one forms
        // a code point; otherwise this one is replaced and the next escape,
        // if any, is decoded on its own.
        char32_t low = 0;
        // The length is checked before the bytes are read. ParseHex4 is used because it reports
        // nothing: a malformed second escape gets its error when its own turn comes.
        const bool paired = unit <= 0xDBFF && text_.size() - i >= 2 && text_[i] == '\\' && text_[i + 1] == 'u' &&
                            ParseHex4(text_, i + 2, low) && low >= 0xDC00 && low <= 0xDFFF;
        if (paired) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            i += 6;
        } else {
            unit = text::kReplacementChar;
        }
    }
    char encoded[4];
    return changed.Append(std::string_view(encoded, text::EncodeRune(unit, encoded)));
}

bool JsonReader::ReadHex4(std::size_t at, char32_t& unit) {
    if (ParseHex4(text_, at, unit)) return true;
    // Parsing failed, so the first byte that is no hex digit, or the end of the text, lies within
    // four places. This finds which, and where.
    std::size_t k = at;
    while (k < text_.size() && HexValue(text_[k]) >= 0) ++k;
    if (k == text_.size()) return FailEnd();
    return FailAt(k, "in \\u hexadecimal character escape");
}

// Expects pos_ on a minus sign or a digit, as PeekValue leaves it. The literal is returned as
// written, without conversion, so 1.0 and 1e2 pass here and are left for the caller to judge.
bool JsonReader::ReadNumber(std::string_view& literal) {
    std::size_t i = pos_;
    const auto at_end = [&] { return i == text_.size(); };
    const auto skip_digits = [&] {
        while (!at_end() && IsDigit(text_[i])) ++i;
    };
    if (text_[i] == '-') ++i;
    if (at_end()) return FailEnd();
    if (text_[i] == '0') {
        ++i;  // no leading zeros: a digit after it ends the number
    } else if (IsDigit(text_[i])) {
        skip_digits();
    } else {
        return FailAt(i, "in numeric literal");
    }
    if (!at_end() && text_[i] == '.') {
        ++i;
        if (at_end()) return FailEnd();
        if (!IsDigit(text_[i])) return FailAt(i, "after decimal point in numeric literal");
        skip_digits();
    }
    if (!at_end() && (text_[i] == 'e' || text_[i] == 'E')) {
        ++i;
        if (!at_end() && (text_[i] == '+' || text_[i] == '-')) ++i;
        if (at_end()) return FailEnd();
        if (!IsDigit(text_[i])) return FailAt(i, "in exponent of numeric literal");
        skip_digits();
    }
    literal = text_.substr(pos_, i - pos_);
    pos_ = i;
    return true;
}

// Compares byte by byte, so the error names the first wrong byte, and a word cut short gives the
// end-of-input error instead.
bool JsonReader::ReadLiteral(std::string_view word) {
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (pos_ + k == text_.size()) return FailEnd();
        if (text_[pos_ + k] != word[k]) {
            return FailAt(pos_ + k, std::string("in literal ") + std::string(word) + " (expecting " +
                                        text::QuoteByte(word[k]) + ")");
        }
    }
    pos_ += word.size();
    return true;
}

// Iterative so that deeply nested values that nobody asked for cannot
// exhaust the stack.
bool JsonReader::SkipValue() {
    // An earlier call that failed may have left entries behind.
    nesting_.clear();
    for (;;) {
        JsonKind kind;
        if (!PeekValue(kind)) return false;
        std::string_view ignored;
        bool ok = true;
        switch (kind) {
            case JsonKind::kObject:
            case JsonKind::kArray: {
                const bool object = kind == JsonKind::kObject;
                // Checked before the container is opened, counting the levels the caller is
                // already in: with depth_ at 1, 9999 nested arrays pass and the next one fails.
                if (depth_ + nesting_.size() >= kMaxDepth) return FailDepth(pos_);
                ++pos_;
                SkipWhiteSpace();
                if (pos_ < text_.size() && text_[pos_] == (object ? '}' : ']')) {
                    ++pos_;
                    break;
                }
                // Remembers whether this is an object, which decides the closing byte and whether
                // keys are read. Empty containers never get here.
                nesting_.push_back(object);
                if (object && !ReadMemberKey(ignored, dropped_)) return false;
                continue;  // to the first member's value or the first element
            }
            // Skipped strings are still checked in full, so a bad escape in an unknown member
            // fails the reply.
            case JsonKind::kString: ok = ReadString(ignored, dropped_); break;
            case JsonKind::kNumber: ok = ReadNumber(ignored); break;
            case JsonKind::kBoolean: ok = ReadLiteral(text_[pos_] == 't' ? "true" : "false"); break;
            case JsonKind::kNull: ok = ReadLiteral("null"); break;
        }
        if (!ok) return false;
        // A value has ended: close every container that ends with it.
        for (bool closed = true; closed && !nesting_.empty();) {
            const bool object = nesting_.back();
            // Either the container closes and the loop looks at the one around it, or a comma was
            // read and another value must follow. After the 1 in [[1]] this runs twice.
            if (!ReadSeparator(object ? '}' : ']', object ? "after object key:value pair" : "after array element",
                               closed)) {
                return false;
            }
            if (closed) {
                nesting_.pop_back();
            } else if (object && !ReadMemberKey(ignored, dropped_)) {
                return false;
            }
        }
        if (nesting_.empty()) return true;
    }
}

bool JsonReader::ExpectEnd() {
    SkipWhiteSpace();
    if (pos_ != text_.size()) return FailAt(pos_, "after top-level value");
    return true;
}

// `at` must be inside the text, since the byte there is quoted. Like the other Fail functions it
// returns false, so that callers can return its result directly.
bool JsonReader::FailAt(std::size_t at, std::string_view context) {
    error_.message = "invalid character " + text::QuoteByte(text_[at]) + " " + std::string(context) + " at offset " +
                     std::to_string(at);
    return false;
}

bool JsonReader::FailDepth(std::size_t at) {
    error_.message =
        "exceeded the maximum nesting depth of " + std::to_string(kMaxDepth) + " at offset " + std::to_string(at);
    return false;
}

bool JsonReader::FailEnd() {
    error_.message = "unexpected end of JSON input";
    return false;
}

}  // namespace pelmora::rates::query
