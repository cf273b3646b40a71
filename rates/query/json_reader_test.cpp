// SPDX-License-Identifier: MIT
// Tests of the JSON reader: grammar, string decoding and syntax-error texts.
// Field mapping and type errors are tested through the envelope decoder.
#include "rates/query/json_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace pelmora::rates::query {
namespace {

// The unescaped text of a JSON text holding one string value.
std::string DecodeString(std::string_view json) {
    // The reader keeps only a view of `json`, so the argument must stay alive for the whole call.
    // A temporary made by the caller does, since it lasts to the end of the full expression.
    JsonReader reader(json);
    JsonKind kind;
    std::string_view text;
    // The order matters: PeekValue moves past white space, and ReadString then takes the current
    // byte as the opening quote without checking it. `kind` has no initial value, so it may be
    // compared only after PeekValue has succeeded. A failure here is recorded but does not stop
    // the function, which returns whatever text was read so far.
    EXPECT_TRUE(reader.PeekValue(kind) && kind == JsonKind::kString && reader.ReadString(text) && reader.ExpectEnd())
        << reader.error().message;
    // Copied because the view may point into the reader's own buffer, which ends with this
    // function.
    return std::string(text);
}

// The syntax-error message for a JSON text, or "" when it is well formed.
std::string SyntaxError(std::string_view json) {
    JsonReader reader(json);
    // ExpectEnd runs only once a whole value was skipped, which tells the two kinds of failure
    // apart: for "01" the value is "0", and the '1' is then reported as coming after the top-level
    // value.
    if (reader.SkipValue() && reader.ExpectEnd()) return "";
    return reader.error().message;
}

TEST(JsonReaderTest, DecodesStrings) {
    const std::string kFffd = "\xEF\xBF\xBD";
    const struct {
        std::string json;
        std::string text;
    } cases[] = {
        {"\"plain ASCII, DEL \x7F\"", "plain ASCII, DEL \x7F"},
        {"\"\xE7\xBE\x8E\xE5\x85\x83\"", "\xE7\xBE\x8E\xE5\x85\x83"},  // valid UTF-8 as is
        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        {R"("\u00e9\u4E2D\u0000")", std::string("\xC3\xA9\xE4\xB8\xAD\0", 6)},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        // Unpaired surrogates become U+FFFD; an escape that does not pair is
        // decoded on its own.
        {R"("\ud800x")", kFffd + "x"},
        {R"("\ud800\u0041")", kFffd + "A"},
        {R"("\ud800\ue000")", kFffd + "\xEE\x80\x80"},
        {R"("\ud800\ud83d\ude00")", kFffd + "\xF0\x9F\x98\x80"},
        {R"("\udc00\ud800")", kFffd + kFffd},
        {R"("\ud83d\n")", kFffd + "\n"},
        // Each byte that begins no valid encoding becomes U+FFFD on its own:
        // stray, truncated, overlong, encoded surrogate.
        {"\"a\xFF"
         "b\"",
         "a" + kFffd + "b"},
        {"\"\xE4\xB8\"", kFffd + kFffd},
        {"\"\xC0\xAF\"", kFffd + kFffd},
        {"\"\xED\xA0\x80\\n\"", kFffd + kFffd + kFffd + "\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeString(c.json), c.text) << c.json;
    }
}

TEST(JsonReaderTest, AcceptsWellFormedValues) {
    for (const std::string_view json : {
             "0",
             "-0",
             "-12.5e+3",
             "1E-2",
             "0.0e0",
             "true",
             "false",
             "null",
             "\"\"",
             "[]",
             "{}",
             " \t\r\n{ \"a\" : [ true , false , null , {} , [ [ ] ] , \"\\u0041\" ] , \"\" : 1 }\n",
         }) {
        EXPECT_EQ(SyntaxError(json), "") << json;
    }
}

TEST(JsonReaderTest, NamesOffendingByteAndOffset) {
    const struct {
        std::string json;
        // Compared whole, wording included. Offsets count bytes from zero, with white space: in
        // {"a":1 "b":2} the second key's quote is byte 7. Input that stops too early gets a
        // message without an offset.
        std::string message;
    } cases[] = {
        {"", "unexpected end of JSON input"},
        {" \n", "unexpected end of JSON input"},
        {"[", "unexpected end of JSON input"},
        {"tru", "unexpected end of JSON input"},
        {"\"abc", "unexpected end of JSON input"},
        {"1e+", "unexpected end of JSON input"},
        {"<html>", "invalid character '<' looking for beginning of value at offset 0"},
        {"NaN", "invalid character 'N' looking for beginning of value at offset 0"},
        {"'a'", "invalid character '\\'' looking for beginning of value at offset 0"},
        {"\f1", "invalid character '\\x0c' looking for beginning of value at offset 0"},
        {"\xFF", "invalid character '\\xff' looking for beginning of value at offset 0"},
        {"[1,]", "invalid character ']' looking for beginning of value at offset 3"},
        {"{\"a\":1,}", "invalid character '}' looking for beginning of object key string at offset 7"},
        {"{a:1}", "invalid character 'a' looking for beginning of object key string at offset 1"},
        {"{\"a\" 1}", "invalid character '1' after object key at offset 5"},
        {"{\"a\":1 \"b\":2}", "invalid character '\"' after object key:value pair at offset 7"},
        {"[1 2]", "invalid character '2' after array element at offset 3"},
        {"01", "invalid character '1' after top-level value at offset 1"},
        {"{}}", "invalid character '}' after top-level value at offset 2"},
        {"[1] // note", "invalid character '/' after top-level value at offset 4"},
        {"-x", "invalid character 'x' in numeric literal at offset 1"},
        {"1.e5", "invalid character 'e' after decimal point in numeric literal at offset 2"},
        {"1ex", "invalid character 'x' in exponent of numeric literal at offset 2"},
        {"trUe", "invalid character 'U' in literal true (expecting 'u') at offset 2"},
        {"\"a\x01\"", "invalid character '\\x01' in string literal at offset 2"},
        {"\"\\x\"", "invalid character 'x' in string escape code at offset 2"},
        {"\"\\\\\\\"", "unexpected end of JSON input"},
        {"\"\\u12g4\"", "invalid character 'g' in \\u hexadecimal character escape at offset 5"},
        // A broken escape after a high surrogate is reported, not taken as
        // a failed pairing.
        {"\"\\ud800\\u12\"", "invalid character '\"' in \\u hexadecimal character escape at offset 11"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SyntaxError(c.json), c.message) << c.json;
    }
}

TEST(JsonReaderTest, NestingIsLimitedTo10000Levels) {
    constexpr std::size_t kMax = JsonReader::kMaxDepth;
    // Parentheses, not braces: braces would make a string of two characters instead of `depth`
    // copies.
    const auto arrays = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_EQ(SyntaxError(arrays(kMax)), "");
    // The 10001st '[' is at offset 10000. The expected texts spell out the limit and offsets, so a
    // change of kMaxDepth has to be carried into them.
    EXPECT_EQ(SyntaxError(arrays(kMax + 1)), "exceeded the maximum nesting depth of 10000 at offset 10000");
    // Objects and arrays share one count. The 9999 brackets fill offsets 0 to 9998, the outer '{'
    // at 9999 is level 10000 and still allowed, and the inner '{', five bytes on, is one too many.
    EXPECT_EQ(SyntaxError(std::string(kMax - 1, '[') + "{\"a\":{}}" + std::string(kMax - 1, ']')),
              "exceeded the maximum nesting depth of 10000 at offset 10004");
    // One bracket stays open at exactly the permitted depth, so the missing end is reported and
    // not the nesting.
    EXPECT_EQ(SyntaxError(std::string(kMax, '[') + std::string(kMax - 1, ']')), "unexpected end of JSON input");
}

}  // namespace
}  // namespace pelmora::rates::query
