// The reply body as it arrives off the connection: kept whole, and inflated
// on the way in when the reply is gzip that the client asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rates/gzip_reader.h"

namespace pelmora {

class ReplyBody {
public:
    // Called once the header block is complete, before the first piece.
    void Start(bool inflate, std::optional<std::uint64_t> content_length);

    // Takes one piece as it came off the connection; false when it cannot
    // (invalid gzip data), with error() saying why.
    bool Append(std::string_view piece);

    // The body has ended; false when it ended inside a gzip member.
    bool Finish();

    std::string& text() { return text_; }
    const std::string& error() const { return error_; }

private:
    void MakeRoom();

    bool inflate_ = false;
    std::optional<std::uint64_t> content_length_;
    GzipReader gzip_;
    std::string text_;
    std::string error_;
    std::uint64_t received_ = 0;  // bytes off the connection, before inflating
    bool room_made_ = false;
};

}  // namespace pelmora
