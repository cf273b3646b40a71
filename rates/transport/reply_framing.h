// SPDX-License-Identifier: MIT
// The reply's header block, line by line: status lines of interim and final
// replies, the fields that frame the reply, and its size limit. Pure logic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelmora::rates::transport {

// Reads the header lines of one exchange (one request's replies, interim
// ones included) as the transport hands them over: whole lines with their
// line ends, as libcurl does, or any pieces of them, with the same outcome.
// Lines after the final reply's header block are the fields of a chunked
// body's trailer: they are not the reply's header and are ignored.
class ReplyFraming {
public:
    // The largest reply header block, status line and empty line included.
    static constexpr std::size_t kMaxHeaderBytes = 10 * 1024 * 1024;

    enum class Step {
        kMore,      // read on: more header lines follow
        kBody,      // the final reply's header block is complete; its body follows
        kRedirect,  // a redirect to follow: its body is of no use
        kMalformed  // the reply is malformed; error() says why
    };

    // `asks_gzip`: the request carried the client's own Accept-Encoding: gzip.
    explicit ReplyFraming(bool asks_gzip) : asks_gzip_(asks_gzip) {}

    // Takes the next bytes of header data. A line is read once its line
    // feed has come; the first step other than kMore ends what is taken.
    Step Take(std::string_view data);

    long status() const { return status_; }
    // The first Location field of the final reply, trimmed.
    const std::string& location() const { return location_; }
    // Whether the body is gzip that the client asked for and must inflate.
    bool inflate() const { return inflate_; }
    // The Content-Length the reply declared, when it is a plain number.
    std::optional<std::uint64_t> content_length() const { return content_length_; }
    // Whether the final reply's header block has ended with its empty line.
    bool header_complete() const { return header_complete_; }
    const std::string& error() const { return error_; }

private:
    Step Line(std::string_view line);
    bool OverLimit(std::size_t line_bytes) const;
    void StartReply(long status);
    Step Fail(std::string message);
    Step FailOverLimit();

    bool asks_gzip_;
    bool expect_status_ = true;  // the next line begins a reply
    long status_ = 0;
    std::size_t header_bytes_ = 0;
    std::string partial_;  // the start of a line whose line feed has not come
    std::string location_;
    std::string content_encoding_;
    bool location_seen_ = false;
    bool encoding_seen_ = false;
    std::string content_length_text_;
    std::optional<std::uint64_t> content_length_;
    bool header_complete_ = false;
    bool inflate_ = false;
    std::string error_;
};

// Whether a redirect of this status is followed with a GET (301, 302 and
// 303); after 307 and 308 the method stays.
constexpr bool RedirectTurnsIntoGet(long status) { return status == 301 || status == 302 || status == 303; }

}  // namespace pelmora::rates::transport
