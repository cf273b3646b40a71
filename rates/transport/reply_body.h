// SPDX-License-Identifier: MIT
// The reply body as it arrives off the connection: kept whole in memory that
// grows without copying, inflated into place when it is gzip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "memory/byte_buffer.h"
#include "rates/transport/deadline.h"
#include "rates/transport/gzip_reader.h"

namespace pelmora::rates::transport {

class ReplyBody {
public:
    // The largest body, as inflated, that the tool takes: far above any rate
    // reply, and well below what a 32-bit host can address.
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 30;
    // The most room a declared length makes at once. A 32-bit host keeps
    // its address space for what arrives: the body grows as bytes come.
    static constexpr std::size_t kMaxRoomAhead = sizeof(std::size_t) < 8 ? std::size_t{16} << 20 : kMaxBytes;
    // What the tool is doing when the body needs memory, for the cause.
    static constexpr std::string_view kTask = "reading the reply body";

    // Called once the header block is complete, before the first piece.
    // False when the body cannot be taken (error() says why).
    bool Start(bool inflate, std::optional<std::uint64_t> content_length, const Deadline& deadline);

    // Takes one piece as it came off the connection; false when it cannot:
    // invalid gzip data, a body over kMaxBytes, memory refused, or the
    // deadline passed.
    bool Append(std::string_view piece);

    // The body has ended; false when it ended inside a gzip member.
    bool Finish();

    memory::ByteBuffer& bytes() { return bytes_; }
    const std::string& error() const { return error_; }

private:
    bool Fail(std::string message);
    bool FailOverCeiling();
    bool FailOutOfMemory();
    bool Inflate(std::string_view piece);
    bool Check();

    bool inflate_ = false;
    Deadline deadline_{};
    std::optional<GzipReader> gzip_;
    memory::ByteBuffer bytes_;
    std::string error_;
};

}  // namespace pelmora::rates::transport
