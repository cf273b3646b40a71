// SPDX-License-Identifier: MIT
// gzip bodies: whole, in small pieces, several members, and broken ones.
#include "rates/gzip_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace pelmora {
namespace {

// Checks GzipReader by compressing text in memory and inflating it again through a helper that
// varies the size of the input pieces and of the output space. The helper folds text and failure
// into one string, so a test compares a single value.
std::string Gzip(const std::string& text) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, text.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Feeds `data` in pieces of `step` bytes, inflating into `room` bytes at a
// time; returns the text or "error: ...".
std::string Inflate(const std::string& data, std::size_t step, std::size_t room = 4096) {
    GzipReader reader;
    EXPECT_TRUE(reader.ready());
    std::string out;
    std::vector<char> chunk(room);
    for (std::size_t i = 0; i < data.size(); i += step) {
        reader.Input(std::string_view(data).substr(i, step));
        for (;;) {
            const GzipReader::Inflated inflated = reader.Inflate(chunk.data(), room);
            out.append(chunk.data(), inflated.written);
            if (inflated.error) return "error: " + *inflated.error;
            // Without wants_input the chunk is merely full, so the same piece is inflated further;
            // a new Input now would drop its unread rest.
            if (inflated.wants_input) break;
        }
    }
    // Truncation shows only here: Inflate just asks for more input when a member is cut short.
    if (auto error = reader.Finish()) return "error: " + *error;
    return out;
}

TEST(GzipReader, InflatesWholeAndPiecewiseAndAcrossMembers) {
    std::string big;
    // About 509 kB in all, far beyond zlib's 32 KiB window.
    for (int i = 0; i < 20000; ++i) big += "{\"code\":0,\"data\":[]} " + std::to_string(i);
    const std::string one = Gzip(big);
    for (std::size_t step : {std::size_t{1}, std::size_t{7}, one.size()}) {
        for (std::size_t room : {std::size_t{1}, std::size_t{13}, big.size()}) {
            EXPECT_EQ(Inflate(one, step, room), big) << "step " << step << " room " << room;
        }
    }
    EXPECT_EQ(Inflate(Gzip("ab") + Gzip("cd"), 3), "abcd");
    EXPECT_EQ(Inflate(Gzip("ab") + Gzip("cd"), 100, 1), "abcd");
    // No member was ever begun, so an empty body is no error.
    EXPECT_EQ(Inflate("", 1), "");
}

TEST(GzipReader, ReportsBrokenData) {
    const std::string good = Gzip("{\"code\":0}");
    std::string bad_crc = good;
    // The trailer is four CRC bytes, then four length bytes; the sixth from the end is the CRC's
    // third.
    bad_crc[bad_crc.size() - 6] ^= 0x55;
    const struct {
        const char* name;
        std::string data;
    } cases[] = {
        {"not gzip", "{\"code\":0}"},
        {"truncated", good.substr(0, good.size() - 4)},
        {"bad checksum", bad_crc},
        {"garbage after a member", good + "xyz"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Inflate(c.data, 5).starts_with("error: invalid gzip data")) << c.name;
    }
}

}  // namespace
}  // namespace pelmora
