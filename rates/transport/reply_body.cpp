// SPDX-License-Identifier: MIT
// The reply body as it arrives off the connection: kept whole in memory that
// grows without copying, inflated into place when it is gzip.
#include "rates/transport/reply_body.h"

#include <algorithm>
#include <utility>

#include "errors/out_of_memory.h"

namespace pelmora::rates::transport {
namespace {

// Inflation writes at most this much between two looks at the deadline and
// the size: a few milliseconds of work, however well the data compresses.
constexpr std::size_t kInflateStep = std::size_t{1} << 20;

}  // namespace

bool ReplyBody::Fail(std::string message) {
    error_ = std::move(message);
    return false;
}

bool ReplyBody::FailOverCeiling() { return Fail("reply body larger than " + std::to_string(kMaxBytes) + " bytes"); }

bool ReplyBody::FailOutOfMemory() { return Fail(errors::OutOfMemory(kTask)); }

bool ReplyBody::Start(bool inflate, std::optional<std::uint64_t> content_length, const Deadline& deadline) {
    inflate_ = inflate;
    deadline_ = deadline;
    if (inflate_) {
        gzip_.emplace();
        if (!gzip_->ready()) return FailOutOfMemory();
        return true;
    }
    if (content_length && *content_length > kMaxBytes) {
        return FailOverCeiling();
    }
    // The body's room at once, when it is declared; only a hint, as a body
    // may end early or come without a length.
    if (content_length) bytes_.Reserve(std::min(static_cast<std::size_t>(*content_length), kMaxRoomAhead));
    return true;
}

// The limits that hold however the body arrives.
bool ReplyBody::Check() {
    if (bytes_.size() > kMaxBytes) return FailOverCeiling();
    if (deadline_.Passed()) return Fail(deadline_.Exceeded("while reading the reply body"));
    return true;
}

bool ReplyBody::Append(std::string_view piece) {
    if (inflate_) return Inflate(piece);
    if (piece.size() > kMaxBytes + 1 - bytes_.size()) piece = piece.substr(0, kMaxBytes + 1 - bytes_.size());
    if (!bytes_.Append(piece)) return FailOutOfMemory();
    return Check();
}

// Inflates straight into the body's free room, a step at a time, so that a
// small piece that inflates to a gigabyte still meets the limits in time.
// The body grows in one piece, moved whole when it moves: the inflater's
// matches copy from its earlier bytes, just before the room.
bool ReplyBody::Inflate(std::string_view piece) {
    gzip_->Input(piece);
    for (;;) {
        if (bytes_.room() == 0 && !bytes_.Reserve(kInflateStep)) return FailOutOfMemory();
        const std::size_t room = std::min({bytes_.room(), kInflateStep, kMaxBytes + 1 - bytes_.size()});
        const GzipReader::Inflated step = gzip_->Inflate(bytes_.end(), room);
        bytes_.Commit(step.written);
        if (step.error) return Fail(*step.error);
        if (!Check()) return false;
        if (step.wants_input) return true;
    }
}

bool ReplyBody::Finish() {
    if (!inflate_) return true;
    if (auto error = gzip_->Finish()) return Fail(std::move(*error));
    return true;
}

}  // namespace pelmora::rates::transport
