// SPDX-License-Identifier: MIT
// Tests of reading a reply's header block: status lines, interim replies,
// redirects, content coding, Content-Length, the size limit at its edge and
// the trailer fields that follow a chunked body.
#include "rates/transport/reply_framing.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace pelmora::rates::transport {
namespace {

using Step = ReplyFraming::Step;

// What one pass over a header block ended with. Everything but the step has a default, so a table
// row names its values in order and stops after the last one that matters: {Step::kBody, 200} also
// expects no location, no inflating and no error.
struct Outcome {
    Step step;
    long status = 0;
    std::string location = "";
    bool inflate = false;
    std::string error = "";
};

// Feeds the lines, or with `piece_bytes` all of them cut into pieces of that
// many bytes, until one ends the header block or the reply.
Outcome Read(const std::vector<std::string>& lines, bool asks_gzip = true, std::size_t piece_bytes = 0) {
    // A copy, because cutting replaces the list. With piece_bytes 0 the lines go in as the caller
    // wrote them.
    std::vector<std::string> pieces = lines;
    if (piece_bytes > 0) {
        std::string block;
        for (const std::string& line : lines) block += line;
        pieces.clear();
        // A piece pays no heed to line ends: it may stop inside a line or span several. The last
        // one is shorter when the block does not divide evenly, as substr stops at the end.
        for (std::size_t at = 0; at < block.size(); at += piece_bytes) pieces.push_back(block.substr(at, piece_bytes));
    }
    ReplyFraming framing(asks_gzip);
    Step step = Step::kMore;
    for (const std::string& piece : pieces) {
        step = framing.Take(piece);
        // The first step other than kMore is the outcome. Feeding on after kBody would return
        // kMore again and hide it.
        if (step != Step::kMore) break;
    }
    return {step, framing.status(), framing.location(), framing.inflate(), framing.error()};
}

// Compares two outcomes field by field, so that a failure names the field that differs.
void ExpectOutcome(const Outcome& actual, const Outcome& expected) {
    EXPECT_EQ(actual.step, expected.step);
    EXPECT_EQ(actual.error, expected.error);
    // After a malformed reply the other fields hold whatever was read before the failure. With
    // conflicting Content-Length fields, for example, the status is already 200 while the row says
    // 0, so only the step and the error count.
    if (expected.step == Step::kMalformed) return;
    EXPECT_EQ(actual.status, expected.status);
    EXPECT_EQ(actual.location, expected.location);
    EXPECT_EQ(actual.inflate, expected.inflate);
}

TEST(ReplyFramingTest, HeaderBlocks) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        Outcome expected;
    };
    const std::string conflict = "reply with conflicting Content-Length fields";
    // Each row is a whole exchange. The malformed statuses fail in different ways: "1000" has a
    // digit where the space after three digits belongs, "20 OK" has a space as its third
    // character, and "HTTP/1.1" alone has no space at all. The interim reply's Content-Length of 1
    // does not conflict with the later 2, because a new status line clears the framing fields.
    const Case cases[] = {
        {"plain reply", {"HTTP/1.1 200 OK\r\n", "Content-Length: 2\r\n", "\r\n"}, {Step::kBody, 200}},
        {"no reason phrase", {"HTTP/1.1 500\r\n", "\r\n"}, {Step::kBody, 500}},
        {"bare line feeds", {"HTTP/1.1 404 Not Found\n", "\n"}, {Step::kBody, 404}},
        {"interim replies before the real one",
         {"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 103 Early Hints\r\n", "Link: </a>\r\n", "\r\n",
          "HTTP/1.1 201 Created\r\n", "\r\n"},
         {Step::kBody, 201}},
        {"an interim reply's fields do not carry over",
         {"HTTP/1.1 100 Continue\r\n", "Content-Length: 1\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "Content-Length: 2\r\n",
          "\r\n"},
         {Step::kBody, 200}},
        {"redirect", {"HTTP/1.1 302 Found\r\n", "Location:  /next \t\r\n", "\r\n"}, {Step::kRedirect, 302, "/next"}},
        {"first Location counts",
         {"HTTP/1.1 307 Temporary Redirect\r\n", "location: /a\r\n", "Location: /b\r\n", "\r\n"},
         {Step::kRedirect, 307, "/a"}},
        {"redirect without Location is the reply", {"HTTP/1.1 301 Moved\r\n", "\r\n"}, {Step::kBody, 301}},
        {"redirect with an empty Location is the reply",
         {"HTTP/1.1 308 Permanent Redirect\r\n", "Location:\r\n", "\r\n"},
         {Step::kBody, 308}},
        {"Location on a status that is no redirect",
         {"HTTP/1.1 200 OK\r\n", "Location: /x\r\n", "\r\n"},
         {Step::kBody, 200, "/x"}},
        {"gzip, any letter case",
         {"HTTP/1.1 200 OK\r\n", "Content-Encoding: GZip\r\n", "\r\n"},
         {Step::kBody, 200, "", true}},
        {"first Content-Encoding counts",
         {"HTTP/1.1 200 OK\r\n", "Content-Encoding: br\r\n", "Content-Encoding: gzip\r\n", "\r\n"},
         {Step::kBody, 200}},
        {"other codings pass through",
         {"HTTP/1.1 200 OK\r\n", "Content-Encoding: deflate\r\n", "\r\n"},
         {Step::kBody, 200}},
        {"equal Content-Length fields",
         {"HTTP/1.1 200 OK\r\n", "Content-Length: 2\r\n", "content-length:2\r\n", "\r\n"},
         {Step::kBody, 200}},
        {"differing Content-Length fields",
         {"HTTP/1.1 200 OK\r\n", "Content-Length: 2\r\n", "Content-Length: 3\r\n", "\r\n"},
         {Step::kMalformed, 0, "", false, conflict}},
        {"four-digit status",
         {"HTTP/1.1 1000 OK\r\n", "\r\n"},
         {Step::kMalformed, 0, "", false, "malformed HTTP status line"}},
        {"two-digit status",
         {"HTTP/1.1 20 OK\r\n", "\r\n"},
         {Step::kMalformed, 0, "", false, "malformed HTTP status line"}},
        {"status with a letter",
         {"HTTP/1.1 2x0 OK\r\n", "\r\n"},
         {Step::kMalformed, 0, "", false, "malformed HTTP status line"}},
        {"no status at all", {"HTTP/1.1\r\n", "\r\n"}, {Step::kMalformed, 0, "", false, "malformed HTTP status line"}},
        {"a field where the status line belongs",
         {"Location: /x\r\n", "\r\n"},
         {Step::kMalformed, 0, "", false, "malformed HTTP status line"}},
        {"a field that begins like a status line starts no reply",
         {"HTTP/1.1 200 OK\r\n", "Location: /x\r\n", "HTTP/1.1 302 a: b\r\n", "Content-Encoding: gzip\r\n", "\r\n"},
         {Step::kBody, 200, "/x", true}},
        {"a second status line after an interim reply only",
         {"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 302 Found\r\n", "Location: /y\r\n", "\r\n"},
         {Step::kRedirect, 302, "/y"}},
        {"switching protocols nobody asked for",
         {"HTTP/1.1 101 Switching Protocols\r\n", "Upgrade: x\r\n", "\r\n"},
         {Step::kMalformed, 0, "", false, "unexpected 101 Switching Protocols reply"}},
    };
    // A row runs four times: once in whole lines, then in pieces of 1, 5 and 4096 bytes. All four
    // must agree, whether a line is read straight from the input or gathered first in the partial
    // line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectOutcome(Read(c.lines), c.expected);
        // However the block is cut, and the lines after the final one too.
        for (const std::size_t piece_bytes : {1u, 5u, 4096u})
            ExpectOutcome(Read(c.lines, true, piece_bytes), c.expected);
    }
}

// The same reply is read twice and only the request's side differs. Without the client's own
// Accept-Encoding the coding is left alone and the body passes through as it came.
TEST(ReplyFramingTest, GzipIsInflatedOnlyWhenTheClientAskedForIt) {
    const std::vector<std::string> lines = {"HTTP/1.1 200 OK\r\n", "Content-Encoding: gzip\r\n", "\r\n"};
    EXPECT_TRUE(Read(lines, true).inflate);
    EXPECT_FALSE(Read(lines, false).inflate);
}

TEST(ReplyFramingTest, HeaderBlockLimitCountsEveryByte) {
    const std::string status = "HTTP/1.1 200 OK\r\n";
    const std::string empty = "\r\n";
    const std::string prefix = "X-Padding: ";
    // One field that fills the block up to exactly the limit.
    const std::size_t padding = ReplyFraming::kMaxHeaderBytes - status.size() - empty.size() - prefix.size() - 2;
    // The field's own line end is the final 2 taken off the padding. In numbers: 17 bytes of
    // status line, 11 + 10485728 + 2 of field and 2 of empty line make 10485760, the limit itself.
    // The interim status line below is 17 bytes as well, so the same field fills its block too.
    const std::string field = prefix + std::string(padding, 'p') + "\r\n";
    // Exactly at the limit still passes, since only a larger block is refused.
    ExpectOutcome(Read({status, field, empty}), {Step::kBody, 200});
    // One more byte of padding. The field still fits, leaving room for 1 byte, so it is the 2-byte
    // empty line that fails.
    ExpectOutcome(Read({status, prefix + "p" + field.substr(prefix.size()), empty}),
                  {Step::kMalformed, 0, "", false, "reply header block larger than 10485760 bytes"});
    // An interim reply's block counts on its own.
    ExpectOutcome(Read({"HTTP/1.1 100 OK\r\n", field, empty, status, field, empty}), {Step::kBody, 200});
    // A line that passes the limit fails before its line feed has come:
    // what waits for it stays within the limit.
    ReplyFraming framing(true);
    ASSERT_EQ(framing.Take(status), Step::kMore);
    // Fills all that the status line left, 10485743 bytes, without a line feed. The bytes wait as
    // a partial line and nothing fails yet.
    EXPECT_EQ(framing.Take(prefix + std::string(ReplyFraming::kMaxHeaderBytes - status.size() - prefix.size(), 'p')),
              Step::kMore);
    // The waiting bytes and this one are counted together, so one byte is enough to fail.
    EXPECT_EQ(framing.Take("p"), Step::kMalformed);
}

TEST(ReplyFramingTest, TrailerFieldsAfterTheHeaderBlockAreIgnored) {
    ReplyFraming framing(true);
    for (const char* line : {"HTTP/1.1 200 OK\r\n", "Transfer-Encoding: chunked\r\n", "Content-Length: 2\r\n"}) {
        ASSERT_EQ(framing.Take(line), Step::kMore);
    }
    // From here on the header block is complete, and Take returns kMore without looking at its
    // input.
    ASSERT_EQ(framing.Take("\r\n"), Step::kBody);
    // Fields that would fail, reframe or redirect a header block, a line that
    // looks like a status line, more bytes than a header block may hold, and
    // the trailer's own empty line.
    const std::vector<std::string> trailer = {"Content-Length: 3\r\n",
                                              "Content-Length: 4\r\n",
                                              "Content-Encoding: gzip\r\n",
                                              "Location: /elsewhere\r\n",
                                              "HTTP/1.1 302 Found\r\n",
                                              "X-Padding: " + std::string(ReplyFraming::kMaxHeaderBytes, 'p') + "\r\n",
                                              "\r\n"};
    for (const std::string& line : trailer) {
        // The message shows only the start of the line, as one of them is over 10 MB long.
        EXPECT_EQ(framing.Take(line), Step::kMore) << line.substr(0, 24);
    }
    // What the header block settled must stand unchanged: the length is still the 2 declared
    // there, not the trailer's 3 or 4.
    EXPECT_EQ(framing.status(), 200);
    EXPECT_EQ(framing.content_length(), 2u);
    EXPECT_FALSE(framing.inflate());
    EXPECT_EQ(framing.location(), "");
    EXPECT_EQ(framing.error(), "");
    EXPECT_TRUE(framing.header_complete());
}

TEST(ReplyFramingTest, HeaderBlockIsCompleteOnlyAtTheFinalReplysEmptyLine) {
    ReplyFraming framing(true);
    // The first empty line ends only the interim block: its status is below 200, so another status
    // line is expected and the header is not yet complete.
    for (const char* line : {"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "Content-Length: 2\r\n"}) {
        framing.Take(line);
        EXPECT_FALSE(framing.header_complete()) << line;
    }
    framing.Take("\r\n");
    EXPECT_TRUE(framing.header_complete());
}

TEST(ReplyFramingTest, ContentLengthIsTheDeclaredNumberOrTheReplyIsMalformed) {
    // Reads a reply with this one Content-Length value and returns the last step with the length
    // kept. The lines in the braces must all be std::string for the loop to accept them as one
    // list.
    const auto read = [](const std::string& value) {
        ReplyFraming framing(true);
        ReplyFraming::Step step = ReplyFraming::Step::kMore;
        for (const std::string& line :
             {std::string("HTTP/1.1 200 OK\r\n"), "Content-Length: " + value + "\r\n", std::string("\r\n")}) {
            step = framing.Take(line);
            if (step != ReplyFraming::Step::kMore) break;
        }
        return std::pair(step, framing.content_length());
    };
    // A declared zero is a length of its own, distinct from no length at all.
    EXPECT_EQ(read("0"), std::pair(ReplyFraming::Step::kBody, std::optional<std::uint64_t>(0)));
    EXPECT_EQ(read("231000000"), std::pair(ReplyFraming::Step::kBody, std::optional<std::uint64_t>(231000000)));
    // The number must take up the whole value: "12a", "0x18" and "1 2" stop early, signs are not
    // accepted for an unsigned number, an empty value has no digits, and the long row of nines
    // does not fit in 64 bits.
    for (const std::string value : {"", "12a", "0x18", "+24", "-1", "1 2", "99999999999999999999999"}) {
        EXPECT_EQ(read(value).first, ReplyFraming::Step::kMalformed) << "Content-Length: " << value;
    }
}

}  // namespace
}  // namespace pelmora::rates::transport
