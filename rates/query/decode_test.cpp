// SPDX-License-Identifier: MIT
// Tests of decoding reply bodies into the envelope: samples, key matching,
// merging, null handling, int32 range and which error wins.
#include "rates/query/decode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pelmora::rates::query {
namespace {

// A record as a case expects it: the texts of the fields named, every other
// field empty.
using Fields = std::map<std::string_view, std::string>;

// The envelope a case expects. The defaults describe an empty one, so a case names only what
// differs: {} asks for code 0, no message and no records, which is what the body null has to give.
// The cases fill it with designated initializers, so the members must keep this order.
struct Expected {
    std::int32_t Code = 0;
    // An absent message and an empty one compare equal here, because only the resolved text is
    // looked at.
    std::string Message = "";
    // One map for each record, in reply order. An empty list and a list of one empty map differ:
    // "data":[] expects the first, "data":[null] the second.
    std::vector<Fields> Data = {};
};

// Ties the names used in the expectations to the members they stand for, so that Resolved can walk
// a record's fields in a loop. A field left out of this table would never be compared, and a wrong
// text in it would go unnoticed. The names are spelled as the members are, not as the JSON keys
// are. They are literals, so the maps can keep views of them as keys.
constexpr std::pair<std::string_view, TextRef GetLatestData::*> kFieldNames[] = {
    {"CurrencyType", &GetLatestData::CurrencyType},
    {"CurrencyCHName", &GetLatestData::CurrencyCHName},
    {"CurrencyENName", &GetLatestData::CurrencyENName},
    {"Reference", &GetLatestData::Reference},
    {"ForeignBuy", &GetLatestData::ForeignBuy},
    {"ForeignSell", &GetLatestData::ForeignSell},
    {"CashBuy", &GetLatestData::CashBuy},
    {"CashSell", &GetLatestData::CashSell},
    {"PublishDate", &GetLatestData::PublishDate},
    {"PublishTime", &GetLatestData::PublishTime},
};

// Every field of every record, resolved, empty ones left out.
std::vector<Fields> Resolved(const GetLatestBody& envelope) {
    std::vector<Fields> records;
    // Records are visited in stored order, so comparing the returned list also checks that the
    // reply's order was kept.
    for (const GetLatestData& record : envelope.Data.span()) {
        Fields fields;
        for (const auto& [name, member] : kFieldNames) {
            // A record holds only references to its texts; they have to be resolved through the
            // texts of the same envelope.
            const std::string_view text = envelope.texts.Text(record.*member);
            // The text is copied into the map, so the result does not depend on the envelope or
            // the body. Leaving out empty texts means that "cashSell":"" and a missing cashSell
            // give the same map, so no case can tell them apart.
            if (!text.empty()) fields.emplace(name, text);
        }
        // A record with no texts is still added. Otherwise [null] would look like [], and the
        // records after an empty one would move up a place.
        records.push_back(std::move(fields));
    }
    return records;
}

// One body and the outcome it must have: either an envelope or an error, never both. The table
// fills the members by position, so a new member belongs at the end, with a default.
struct Case {
    // Shown with a failed check, as all cases run inside one test.
    const char* name;
    // The decoded texts may view this string, so it has to outlive the result. It does, since the
    // table lasts as long as the program.
    std::string body;
    Expected expected;       // when error is empty
    // An empty string means that decoding must succeed, so a failing case has to give some text
    // here. Otherwise it would be checked against the expected envelope instead.
    std::string error = "";  // a part of the expected message
};

// U+FFFD as UTF-8, expected once for each invalid byte: the three bytes ED A0 80 give three of
// them. It must stay above kCases, which joins it into expected texts while being initialized;
// variables in one file are initialized in order of definition.
const std::string kFffd = "\xEF\xBF\xBD";

// Offsets count bytes from 0. In the "too deep" body, 14 bytes come before the first bracket and
// the envelope is level 1, so the 10000th bracket, at 14 + 9999 = 10013, would open level 10001.
// Inside a record three levels are already open and 20 bytes precede, so the 9998th bracket fails,
// at 20 + 9997 = 10017. A literal is split after \xFF where a B follows, because the B would
// otherwise be read as another hex digit of the escape.
const Case kCases[] = {
    // The service's sample replies.
    {"sample 1", R"({"code":0,"data":[]})", {}},
    {"sample 2", R"({"code":1,"message":"x"})", {.Code = 1, .Message = "x"}},
    {"sample 3", R"({"code":-3})", {.Code = -3}},
    {"sample 4", R"({"CODE":0,"DATA":[{"CURRENCYCHNAME":"x"}]})", {.Data = {{{"CurrencyCHName", "x"}}}}},
    {"sample 5",
     R"({"code":0,"data":[{"foreignBuy":7.1}]})",
     {},
     "cannot decode number into data[0].foreignBuy of type string"},
    {"sample 6", R"({"code":0,"data":null})", {}},
    {"sample 7", R"({"code":0})", {}},
    {"sample 8", R"({"code":0,"data":[null]})", {.Data = {{}}}},
    {"sample 9", R"({"code":2147483648})", {}, "cannot decode number 2147483648 into code of type int32"},
    {"sample 10", R"({"code":0,"total":5,"data":[]})", {}},

    {"every key onto its own field",
     R"({"code":0,"message":"ok","data":[{"currencyType":"1","currencyCHName":"美元",)"
     R"("currencyENName":"USD","reference":"100","foreignBuy":"710.52",)"
     R"("foreignSell":"713.55","cashBuy":"704.72","cashSell":"713.56",)"
     R"("publishDate":"2025-11-04","publishTime":"09:05:07"}]})",
     {.Message = "ok",
      .Data = {{{"CurrencyType", "1"},
                {"CurrencyCHName", "美元"},
                {"CurrencyENName", "USD"},
                {"Reference", "100"},
                {"ForeignBuy", "710.52"},
                {"ForeignSell", "713.55"},
                {"CashBuy", "704.72"},
                {"CashSell", "713.56"},
                {"PublishDate", "2025-11-04"},
                {"PublishTime", "09:05:07"}}}}},
    {"order kept",
     R"({"data":[{"currencyENName":"USD"},{"currencyENName":"AUD"},{"currencyENName":"JPY"}]})",
     {.Data = {{{"CurrencyENName", "USD"}}, {{"CurrencyENName", "AUD"}}, {{"CurrencyENName", "JPY"}}}}},

    // Framing of the one value.
    {"HTML page",
     "<!DOCTYPE html>\n<html><body>502 Bad Gateway</body></html>",
     {},
     "invalid character '<' looking for beginning of value at offset 0"},
    {"empty body", "", {}, "unexpected end of JSON input"},
    {"white space around", " \t\r\n{\"code\":7}\r\n ", {.Code = 7}},
    {"trailing garbage", R"({"code":0} x)", {}, "invalid character 'x' after top-level value at offset 11"},
    {"top-level null", " null ", {}},
    {"top-level array", "[]", {}, "cannot decode array into top-level value of type object"},

    // Key matching.
    {"key case",
     R"({"Code":1,"mESSAGE":"m","Data":[{"CurrencyEnName":"USD","CASHbuy":"1"}]})",
     {.Code = 1, .Message = "m", .Data = {{{"CurrencyENName", "USD"}, {"CashBuy", "1"}}}}},
    {"long s folds to s",
     R"({"meſſage":"m","data":[{"caſhSell":"2","publiſhTime":"t"}]})",
     {.Message = "m", .Data = {{{"CashSell", "2"}, {"PublishTime", "t"}}}}},
    {"dotted and dotless i match nothing", R"({"data":[{"publİshDate":"x","foreıgnBuy":"y"}]})", {.Data = {{}}}},
    {"escaped key", R"({"\u0063ode":3,"c\u006fde":4})", {.Code = 4}},
    {"invalid byte in key matches nothing",
     "{\"data\":[{\"cash\xFF"
     "Buy\":\"z\"}]}",
     {.Data = {{}}}},
    {"unknown keys at any level",
     R"({"total":5,"extra":{"a":[1,{"b":null}],"code":"no"},"data":[{"cashBuy":"1",)"
     R"("note":[true,false],"x":{}}],"trailer":null})",
     {.Data = {{{"CashBuy", "1"}}}}},

    // Keys taken in place when a record names its fields in the usual
    // order, and read whenever they are written otherwise.
    {"keys in order, out of order and repeated",
     R"({"data":[{"currencyType":"1","currencyCHName":"a"},{"currencyCHName":"b","currencyType":"2"},)"
     R"({"cashBuy":"c","currencyType":"3","cashBuy":"d","cashSell":"e","cashSell":"f"}]})",
     {.Data = {{{"CurrencyType", "1"}, {"CurrencyCHName", "a"}},
               {{"CurrencyType", "2"}, {"CurrencyCHName", "b"}},
               {{"CurrencyType", "3"}, {"CashBuy", "d"}, {"CashSell", "f"}}}}},
    {"keys one byte off the expected one",
     R"({"data":[{"currencyTyp":"1"},{"currencyTypeX":"2"},{"currencyType ":"3"},{"currencyTypE":"4"}]})",
     {.Data = {{}, {}, {}, {{"CurrencyType", "4"}}}}},
    {"expected keys after white space or escaped",
     "{\"data\":[{ \"currencyType\" : \"1\",\n\t\"currencyCHName\":\"a\"},{\"currency\\u0054ype\":\"2\"}]}",
     {.Data = {{{"CurrencyType", "1"}, {"CurrencyCHName", "a"}}, {{"CurrencyType", "2"}}}}},
    {"expected key in the last bytes", R"({"data":[{"cashBuy":"1","cashSell":""}]})", {.Data = {{{"CashBuy", "1"}}}}},
    {"expected key cut off", R"({"data":[{"cashBuy":"1","cashSell")", {}, "unexpected end of JSON input"},
    // A member of the expected key and a plain string, its separator right
    // after it, is taken whole; any other is read step by step, alike.
    {"members taken whole beside members read",
     "{\"data\":[{\"currencyType\":\"1\" ,\"currencyCHName\":\"美元\",\"currencyENName\":\"U\\u0053D\","
     "\"reference\":\"\",\"foreignBuy\":\"2\"\n,\"foreignSell\":\"3\",\"cashBuy\":null,\"cashSell\":\"4\"}]}",
     {.Data = {{{"CurrencyType", "1"},
                {"CurrencyCHName", "美元"},
                {"CurrencyENName", "USD"},
                {"ForeignBuy", "2"},
                {"ForeignSell", "3"},
                {"CashSell", "4"}}}}},
    {"members taken whole unless their UTF-8 would change",
     "{\"data\":[{\"currencyType\":\"美元x美\",\"currencyCHName\":\"美\xFF元\",\"currencyENName\":\"\xED\xA0\x80\","
     "\"reference\":\"é\",\"foreignBuy\":\"\xE0\x80\x80\",\"foreignSell\":\"美\xE7\xBE\"}]}",
     {.Data = {{{"CurrencyType", "美元x美"},
                {"CurrencyCHName", "美" + kFffd + "元"},
                {"CurrencyENName", kFffd + kFffd + kFffd},
                {"Reference", "é"},
                {"ForeignBuy", kFffd + kFffd + kFffd},
                {"ForeignSell", "美" + kFffd + kFffd}}}}},
    {"plain value cut off in a character", "{\"data\":[{\"currencyType\":\"美\xE7", {}, "unexpected end of JSON input"},
    {"plain value with a stray byte after it",
     R"({"data":[{"currencyType":"1"x}]})",
     {},
     "invalid character 'x' after object key:value pair at offset 28"},
    {"plain value with a number of the wrong kind after it",
     R"({"data":[{"currencyType":"1","currencyCHName":2}]})",
     {},
     "cannot decode number into data[0].currencyCHName of type string"},
    {"plain value cut off after its quote", R"({"data":[{"currencyType":"1")", {}, "unexpected end of JSON input"},
    {"plain value cut off after its separator", R"({"data":[{"currencyType":"1",)", {}, "unexpected end of JSON input"},

    // Repeated keys and merging.
    {"later value wins",
     R"({"code":1,"code":2,"message":"a","message":"b","data":[{"cashBuy":"a","CASHBUY":"b"}]})",
     {.Code = 2, .Message = "b", .Data = {{{"CashBuy", "b"}}}}},
    {"repeated data merges into earlier records",
     R"({"data":[{"cashBuy":"a","cashSell":"s"},{"cashBuy":"b"}],"data":[{"cashBuy":"c"}]})",
     {.Data = {{{"CashBuy", "c"}, {"CashSell", "s"}}}}},
    {"null elements keep earlier records",
     R"({"data":[{"cashBuy":"a"}],"data":[null,null]})",
     {.Data = {{{"CashBuy", "a"}}, {}}}},
    {"data null clears", R"({"data":[{"cashBuy":"a"}],"data":null})", {}},
    {"null leaves values",
     R"({"code":5,"code":null,"message":"m","message":null,)"
     R"("data":[{"cashBuy":"a","cashBuy":null,"cashSell":null}]})",
     {.Code = 5, .Message = "m", .Data = {{{"CashBuy", "a"}}}}},

    // Strings reach the fields decoded.
    {"escapes and surrogates",
     R"({"data":[{"currencyCHName":"\u7f8e\u5143","cashBuy":"\"\\\/\b\f\n\r\t",)"
     R"("cashSell":"\ud83d\ude00\ud800x"}]})",
     {.Data = {{{"CurrencyCHName", "美元"}, {"CashBuy", "\"\\/\b\f\n\r\t"}, {"CashSell", "😀" + kFffd + "x"}}}}},
    {"invalid UTF-8",
     "{\"data\":[{\"currencyCHName\":\"美\xFF元\",\"cashBuy\":\"\xED\xA0\x80\"}]}",
     {.Data = {{{"CurrencyCHName", "美" + kFffd + "元"}, {"CashBuy", kFffd + kFffd + kFffd}}}}},
    {"changed texts of every length beside texts read in place",
     R"({"message":"\u0041)" + std::string(70000, 'm') +
         R"(","data":[{"cashBuy":"\n","cashSell":"plain",)"
         R"("reference":")" +
         std::string(300, 'r') + R"(\t"},{"cashBuy":"\"q\""}]})",
     {.Message = "A" + std::string(70000, 'm'),
      .Data = {{{"CashBuy", "\n"}, {"CashSell", "plain"}, {"Reference", std::string(300, 'r') + "\t"}},
               {{"CashBuy", "\"q\""}}}}},

    // The int32 code.
    {"int32 minimum", R"({"code":-2147483648})", {.Code = -2147483648}},
    {"int32 maximum", R"({"code":2147483647})", {.Code = 2147483647}},
    {"minus zero", R"({"code":5,"code":-0})", {.Code = 0}},
    {"below int32", R"({"code":-2147483649})", {}, "cannot decode number -2147483649 into code of type int32"},
    {"fraction", R"({"code":1.0})", {}, "cannot decode number 1.0 into code of type int32"},
    {"exponent", R"({"code":1e2})", {}, "cannot decode number 1e2 into code of type int32"},
    {"string code", R"({"code":"1"})", {}, "cannot decode string into code of type int32"},
    {"boolean code", R"({"code":true})", {}, "cannot decode boolean into code of type int32"},

    // Values of the wrong kind elsewhere.
    {"number message", R"({"message":0})", {}, "cannot decode number into message of type string"},
    {"object data", R"({"data":{}})", {}, "cannot decode object into data of type array"},
    {"number element", R"({"data":[{},3]})", {}, "cannot decode number into data[1] of type object"},
    {"array field", R"({"data":[{},{"cashBuy":[]}]})", {}, "cannot decode array into data[1].cashBuy of type string"},

    // Which error wins.
    {"first type error",
     R"({"code":"1","message":2,"data":[{"cashBuy":3}]})",
     {},
     "cannot decode string into code of type int32"},
    {"syntax error after type error",
     R"({"code":"1","data":[{"cashBuy":"a"},]})",
     {},
     "invalid character ']' looking for beginning of value at offset 36"},
    // Nesting counts from the envelope: 10000 levels in all, not one more.
    {"deepest nesting", R"({"x":)" + std::string(9999, '[') + std::string(9999, ']') + "}", {}},
    {"too deep",
     R"({"code":1,"x":)" + std::string(10000, '[') + std::string(10000, ']') + "}",
     {},
     "exceeded the maximum nesting depth of 10000 at offset 10013"},
    {"too deep in a record",
     R"({"data":[{"cashBuy":)" + std::string(9998, '[') + "}",
     {},
     "exceeded the maximum nesting depth of 10000 at offset 10017"},
};

// Runs the whole table through the decoder. Each case checks either the error message or all three
// parts of the envelope: code, message and records.
TEST(DecodeGetLatestBodyTest, DecodesBodies) {
    for (const Case& c : kCases) {
        // Adds the case's name to failures reported until the end of this pass of the loop.
        SCOPED_TRACE(c.name);
        const errors::Result<GetLatestBody> result = DecodeGetLatestBody(c.body);
        if (!c.error.empty()) {
            // A failed ASSERT leaves the test function at once, so the error is read only when
            // there is one, and the cases after a failed ASSERT do not run. A failed EXPECT lets
            // them go on.
            ASSERT_FALSE(result.ok());
            // A part of the message is enough, so a case may leave out its beginning or end. The
            // whole message is printed when the part is not found.
            EXPECT_NE(result.error().message.find(c.error), std::string::npos) << result.error().message;
            continue;
        }
        // Guards the call to value() below and prints the decoder's message when a good body is
        // refused.
        ASSERT_TRUE(result.ok()) << result.error().message;
        const GetLatestBody& envelope = result.value();
        EXPECT_EQ(envelope.Code, c.expected.Code);
        // Message is a reference like the record fields, so it is resolved through the envelope's
        // texts before it is compared.
        EXPECT_EQ(envelope.texts.Text(envelope.Message), c.expected.Message);
        EXPECT_EQ(Resolved(envelope), c.expected.Data);
    }
}

// Checks both sides of the limit: exactly kMaxRecords records decode, and one more is refused.
// Testing only one side would miss a limit that is off by one.
TEST(DecodeGetLatestBodyTest, RecordCeilingIsExact) {
    // Builds a body with the given number of empty records, the smallest objects that still count
    // as records.
    const auto empty_records = [](std::size_t count) {
        std::string body = R"({"data":[)";
        // The first record takes two bytes and each later one three, with its comma, so two
        // records take 5 bytes and the closing "]}" 2 more. The 3 * 2 + 2 = 8 reserved here cover
        // these 7, and the string does not have to grow step by step over millions of records.
        body.reserve(body.size() + 3 * count + 2);
        for (std::size_t i = 0; i < count; ++i) body += i == 0 ? "{}" : ",{}";
        return body + "]}";
    };
    // The body is a temporary that is gone after this statement, so no text of the envelope may be
    // read afterwards. The checks below use only the number of records.
    const errors::Result<GetLatestBody> at_ceiling = DecodeGetLatestBody(empty_records(kMaxRecords));
    ASSERT_TRUE(at_ceiling.ok()) << at_ceiling.error().message;
    EXPECT_EQ(at_ceiling.value().Data.size(), kMaxRecords);
    // A single record above the limit must fail the whole reply; the list is not cut to the
    // allowed length.
    const errors::Result<GetLatestBody> over = DecodeGetLatestBody(empty_records(kMaxRecords + 1));
    ASSERT_FALSE(over.ok());
    // Compared in full, unlike the table's messages, so the number in the text is pinned too:
    // changing kMaxRecords means changing this line.
    EXPECT_EQ(over.error().message, "reply holds more than 10000000 rate records");
}

}  // namespace
}  // namespace pelmora::rates::query
