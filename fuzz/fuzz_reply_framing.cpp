// SPDX-License-Identifier: MIT
// Fuzz target: the reply's header block, handed over in pieces. The first
// byte asks for gzip (its low bit) and sets how the block is cut; the rest is
// the header data of one exchange.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rates/transport/reply_framing.h"

namespace {

using pelmora::rates::transport::ReplyFraming;

struct Verdict {
    ReplyFraming::Step step;
    long status;
    std::string location;
    bool inflate;
    std::optional<std::uint64_t> content_length;
    bool header_complete;
    std::string error;

    bool operator==(const Verdict&) const = default;
};

// Hands `pieces` over one by one, each in a buffer of its own exact size so
// that a read past it is caught, until a step other than kMore.
Verdict Read(bool asks_gzip, const std::vector<std::string_view>& pieces) {
    ReplyFraming framing(asks_gzip);
    ReplyFraming::Step step = ReplyFraming::Step::kMore;
    for (const std::string_view piece : pieces) {
        const auto copy = std::make_unique<char[]>(piece.size());
        if (!piece.empty()) std::memcpy(copy.get(), piece.data(), piece.size());
        step = framing.Take(std::string_view(copy.get(), piece.size()));
        if (step != ReplyFraming::Step::kMore) break;
    }
    return {step,
            framing.status(),
            framing.location(),
            framing.inflate(),
            framing.content_length(),
            framing.header_complete(),
            framing.error()};
}

// libcurl's pieces: each line whole with its line feed, the last perhaps
// without one.
std::vector<std::string_view> Lines(std::string_view block) {
    std::vector<std::string_view> lines;
    while (!block.empty()) {
        const std::size_t feed = block.find('\n');
        const std::size_t length = feed == std::string_view::npos ? block.size() : feed + 1;
        lines.push_back(block.substr(0, length));
        block.remove_prefix(length);
    }
    return lines;
}

// Pieces of 1 to 16 bytes, their lengths following from `seed`.
std::vector<std::string_view> Cut(std::string_view block, std::uint8_t seed) {
    std::vector<std::string_view> pieces;
    std::uint32_t state = seed;
    while (!block.empty()) {
        state = state * 1103515245u + 12345u;
        const std::size_t length = std::min<std::size_t>(block.size(), (state >> 16) % 16 + 1);
        pieces.push_back(block.substr(0, length));
        block.remove_prefix(length);
    }
    return pieces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool asks_gzip = (data[0] & 1) != 0;
    const std::string_view block(reinterpret_cast<const char*>(data + 1), size - 1);

    const Verdict by_lines = Read(asks_gzip, Lines(block));
    // The same outcome however the block is cut.
    if (Read(asks_gzip, Cut(block, data[0])) != by_lines) std::abort();
    if (Read(asks_gzip, {block}) != by_lines) std::abort();

    using Step = ReplyFraming::Step;
    // A malformed reply says why; a header block that ended framed it.
    if ((by_lines.step == Step::kMalformed) == by_lines.error.empty()) std::abort();
    if ((by_lines.step == Step::kBody || by_lines.step == Step::kRedirect) != by_lines.header_complete) {
        std::abort();
    }
    if (by_lines.step == Step::kRedirect && by_lines.location.empty()) std::abort();
    if (by_lines.inflate && (!asks_gzip || by_lines.step != Step::kBody)) std::abort();
    if (by_lines.header_complete && (by_lines.status < 200 || by_lines.status > 999)) std::abort();
    return 0;
}
