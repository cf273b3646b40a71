// SPDX-License-Identifier: MIT
// The reply's header block, line by line: status lines of interim and final
// replies, the fields that frame the reply, and its size limit. Pure logic.
#include "rates/transport/reply_framing.h"

#include <charconv>
#include <utility>

#include "text/ascii.h"

namespace pelmora::rates::transport {
namespace {

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return s;
}

bool IsRedirect(long status) { return RedirectTurnsIntoGet(status) || status == 307 || status == 308; }

// "HTTP/1.1 200 OK": the three-digit status after the version, followed by a
// space or the end of the line; -1 when the line is malformed.
long ParseStatusLine(std::string_view line) {
    line = TrimBlanks(line);
    const std::size_t sp = line.find(' ');
    if (sp == std::string_view::npos) return -1;
    const std::string_view rest = line.substr(sp + 1);
    if (rest.size() < 3 || (rest.size() > 3 && rest[3] != ' ')) return -1;
    long code = 0;
    for (const char c : rest.substr(0, 3)) {
        if (c < '0' || c > '9') return -1;
        code = code * 10 + (c - '0');
    }
    return code;
}

}  // namespace

void ReplyFraming::StartReply(long status) {
    status_ = status;
    location_.clear();
    content_encoding_.clear();
    location_seen_ = encoding_seen_ = false;
    content_length_text_.clear();
    content_length_.reset();
    header_bytes_ = 0;
}

ReplyFraming::Step ReplyFraming::Fail(std::string message) {
    error_ = std::move(message);
    return Step::kMalformed;
}

ReplyFraming::Step ReplyFraming::FailOverLimit() {
    return Fail("reply header block larger than " + std::to_string(kMaxHeaderBytes) + " bytes");
}

ReplyFraming::Step ReplyFraming::Take(std::string_view data) {
    // Trailer fields neither frame nor judge the reply, nor count toward its
    // header block.
    while (!header_complete_ && !data.empty()) {
        const std::size_t feed = data.find('\n');
        const std::string_view piece = data.substr(0, feed == std::string_view::npos ? data.size() : feed + 1);
        data.remove_prefix(piece.size());
        // A line too long for the block fails before it is whole: what
        // waits for its line feed stays within the limit.
        if (OverLimit(partial_.size() + piece.size())) return FailOverLimit();
        if (piece.back() != '\n') {
            partial_.append(piece);
            break;
        }
        Step step;
        if (partial_.empty()) {
            step = Line(piece);
        } else {
            partial_.append(piece);
            step = Line(partial_);
            partial_.clear();
        }
        if (step != Step::kMore) return step;
    }
    return Step::kMore;
}

// Whether a line of `line_bytes` makes its reply's header block too large;
// a status line starts a block of its own.
bool ReplyFraming::OverLimit(std::size_t line_bytes) const {
    return line_bytes > kMaxHeaderBytes - (expect_status_ ? 0 : header_bytes_);
}

ReplyFraming::Step ReplyFraming::Line(std::string_view line) {
    // Judged first, so that the outcome does not depend on whether the line
    // came whole.
    if (OverLimit(line.size())) return FailOverLimit();
    // Only the first line of a reply is its status line: a field that
    // happens to begin with "HTTP/" starts nothing.
    const bool status_line = expect_status_;
    if (status_line) {
        const long code = line.starts_with("HTTP/") ? ParseStatusLine(line) : -1;
        if (code < 0) return Fail("malformed HTTP status line");
        // The request asked for no other protocol: what follows a 101 is no
        // reply of this exchange.
        if (code == 101) return Fail("unexpected 101 Switching Protocols reply");
        StartReply(code);
        expect_status_ = false;
    }
    header_bytes_ += line.size();
    if (status_line) return Step::kMore;
    if (line == "\r\n" || line == "\n") {
        if (status_ < 200) {  // an interim reply; the real one follows
            expect_status_ = true;
            return Step::kMore;
        }
        header_complete_ = true;
        if (IsRedirect(status_) && !location_.empty()) return Step::kRedirect;
        inflate_ = asks_gzip_ && text::EqualsIgnoringAsciiCase(content_encoding_, "gzip");
        return Step::kBody;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return Step::kMore;
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = TrimBlanks(line.substr(colon + 1));
    if (!location_seen_ && text::EqualsIgnoringAsciiCase(name, "Location")) {
        location_seen_ = true;
        location_ = value;
    } else if (!encoding_seen_ && text::EqualsIgnoringAsciiCase(name, "Content-Encoding")) {
        encoding_seen_ = true;
        content_encoding_ = value;
    } else if (text::EqualsIgnoringAsciiCase(name, "Content-Length")) {
        std::uint64_t length = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
        if (value.empty() || error != std::errc{} || end != value.data() + value.size()) {
            return Fail("malformed Content-Length field");
        }
        // Fields differ when their texts do, as "5" and "05" do.
        if (content_length_ && content_length_text_ != value) {
            return Fail("reply with conflicting Content-Length fields");
        }
        content_length_text_ = value;
        content_length_ = length;
    }
    return Step::kMore;
}

}  // namespace pelmora::rates::transport
