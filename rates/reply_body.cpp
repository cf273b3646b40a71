// The reply body as it arrives off the connection: kept whole, and inflated
// on the way in when the reply is gzip that the client asked for.
#include "rates/reply_body.h"

#include <new>

#include "memory/huge_pages.h"

namespace pelmora {

void ReplyBody::Start(bool inflate, std::optional<std::uint64_t> content_length) {
    inflate_ = inflate;
    content_length_ = content_length;
}

// A big body grown by doubling alone writes about twice its size of fresh
// memory, which is most of what a big reply costs. Once some of it has come,
// Content-Length and the inflation so far tell its final size, and the room
// is made once; doubling takes over should that fall short. The room is only
// a hint: one the system refuses is not made.
void ReplyBody::MakeRoom() {
    constexpr std::size_t kProjectFrom = 64 * 1024;
    if (room_made_ || text_.size() < kProjectFrom) return;
    room_made_ = true;
    if (!content_length_) return;
    const double growth = static_cast<double>(text_.size()) / static_cast<double>(received_);
    // A sixteenth more for a compressed body whose later part inflates further.
    const double room = static_cast<double>(*content_length_) * growth * (inflate_ ? 1.0625 : 1.0);
    if (room <= static_cast<double>(text_.capacity()) || room >= static_cast<double>(text_.max_size())) {
        return;
    }
    try {
        ReserveAdvised(text_, static_cast<std::size_t>(room));
    } catch (const std::bad_alloc&) {
        // Refused: the body keeps growing by doubling.
    }
}

bool ReplyBody::Append(std::string_view piece) {
    MakeRoom();
    received_ += piece.size();
    if (!inflate_) {
        AppendGrowing(text_, piece);
        return true;
    }
    if (auto error = gzip_.Feed(piece, text_)) {
        error_ = std::move(*error);
        return false;
    }
    return true;
}

bool ReplyBody::Finish() {
    if (!inflate_) return true;
    if (auto error = gzip_.Finish()) {
        error_ = std::move(*error);
        return false;
    }
    return true;
}

}  // namespace pelmora
