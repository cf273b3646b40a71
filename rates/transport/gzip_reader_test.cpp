// SPDX-License-Identifier: MIT
// gzip bodies: whole, in small pieces, several members, and broken ones; and
// every call's outcome the same as zlib's own reading of the gzip wrapper.
#include "rates/transport/gzip_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "deflate/inflate_trace.h"

namespace pelmora::rates::transport {
namespace {

// Adding 16 to the window bits makes zlib wrap the deflate data in a gzip header and trailer.
std::string Gzip(const std::string& text) { return deflate::ZlibDeflated(text, Z_BEST_SPEED, 16 + MAX_WBITS); }

// The body lies in one buffer, each call writing after the last, as the
// reply body does; room for far more than any body here inflates to.
constexpr std::size_t kBodyCapacity = std::size_t{4} << 20;

// Feeds `data` in pieces of `step` bytes, inflating into `room` bytes at a
// time; returns the text or "error: ...".
std::string Inflate(const std::string& data, std::size_t step, std::size_t room = 4096) {
    GzipReader reader;
    EXPECT_TRUE(reader.ready());
    std::vector<char> body(kBodyCapacity);
    std::size_t size = 0;
    // Empty data never enters this loop, so Finish alone decides the result. The last piece may be
    // shorter than step, because substr clips it.
    for (std::size_t i = 0; i < data.size(); i += step) {
        reader.Input(std::string_view(data).substr(i, step));
        // The reader still points into the current piece, so the next one is handed over only once
        // wants_input says this one is used up.
        for (;;) {
            // A call may fill all of room, so that much must be free beforehand. The largest case
            // here has a text and room of 508890 bytes each: a second call after a full first one
            // needs 1017780 bytes, well within the 4194304 of the buffer.
            if (size + room > body.size()) return "error: the test's body is full";
            const GzipReader::Inflated inflated = reader.Inflate(body.data() + size, room);
            size += inflated.written;
            if (inflated.error) return "error: " + *inflated.error;
            if (inflated.wants_input) break;
        }
    }
    if (auto error = reader.Finish()) return "error: " + *error;
    return std::string(body.data(), size);
}

TEST(GzipReader, InflatesWholeAndPiecewiseAndAcrossMembers) {
    std::string big;
    for (int i = 0; i < 20000; ++i) big += "{\"code\":0,\"data\":[]} " + std::to_string(i);
    const std::string one = Gzip(big);
    // A room of 1 or 13 splits matches between calls, so their remaining bytes must be copied from
    // what earlier calls left in the buffer.
    for (std::size_t step : {std::size_t{1}, std::size_t{7}, one.size()}) {
        for (std::size_t room : {std::size_t{1}, std::size_t{13}, big.size()}) {
            EXPECT_EQ(Inflate(one, step, room), big) << "step " << step << " room " << room;
        }
    }
    EXPECT_EQ(Inflate(Gzip("ab") + Gzip("cd"), 3), "abcd");
    // Both members arrive in one piece here, so the reader has to pass from the first to the
    // second without new input, one output byte per call.
    EXPECT_EQ(Inflate(Gzip("ab") + Gzip("cd"), 100, 1), "abcd");
    // A body without any member counts as complete, not as truncated.
    EXPECT_EQ(Inflate("", 1), "");
}

TEST(GzipReader, ReportsBrokenData) {
    const std::string good = Gzip("{\"code\":0}");
    std::string bad_crc = good;
    // The trailer is four checksum bytes and then four size bytes, so the sixth byte from the end
    // is the third of the checksum. The size stays right, and only the checksum can give the
    // damage away.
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
        // Only the shared prefix is checked, as the cause differs by case. The truncated body
        // lacks just its size field, so its error comes from Finish and not from an Inflate call.
        EXPECT_TRUE(Inflate(c.data, 5).starts_with("error: invalid gzip data")) << c.name;
    }
}

// What zlib itself makes of a gzip body, reading the wrapper too, through
// the same calls as GzipReader: one line per call of Inflate, then Finish.
class ZlibGzipReference {
public:
    // The extra 16 makes inflate accept the gzip wrapper only. The zeroed z_ selects zlib's
    // default allocator.
    ZlibGzipReference() { inflateInit2(&z_, 16 + MAX_WBITS); }
    ~ZlibGzipReference() { inflateEnd(&z_); }
    void Input(std::string_view in) {
        // The cast is for zlib's non-const field; inflate only reads the input. An empty view may
        // bring a null pointer, which inflate accepts while avail_in is 0.
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z_.avail_in = static_cast<uInt>(in.size());
    }
    GzipReader::Inflated Inflate(char* out, std::size_t room) {
        GzipReader::Inflated result;
        for (;;) {
            // A member starts only when a byte of it is there. Otherwise the end of a complete
            // body would look like the start of another member, and Finish would report an error.
            if (!in_member_) {
                if (z_.avail_in == 0) {
                    result.wants_input = true;
                    return result;
                }
                inflateReset(&z_);
                in_member_ = true;
            }
            // This test comes after the one for exhausted input: a call that fills its room
            // exactly as the last member ends reports wants_input, but if more bytes follow, it
            // reports a full buffer.
            if (result.written == room) return result;
            const auto offered = static_cast<uInt>(room - result.written);
            z_.next_out = reinterpret_cast<Bytef*>(out + result.written);
            z_.avail_out = offered;
            const int ret = inflate(&z_, Z_NO_FLUSH);
            // Counted before ret is looked at, so bytes written ahead of an error still show in
            // the result.
            result.written += offered - z_.avail_out;
            if (ret == Z_STREAM_END) {
                // The loop goes on with the space left, so one call can return the end of one
                // member and the start of the next.
                in_member_ = false;
                continue;
            }
            if (ret != Z_OK && ret != Z_BUF_ERROR) {
                result.error = std::string("invalid gzip data: ") + (z_.msg != nullptr ? z_.msg : "corrupt input");
                return result;
            }
            // Z_BUF_ERROR only means that no progress was possible. Input used up with space left
            // over means nothing is pending; with the output full, zlib may still hold the rest of
            // a match, so the loop returns without asking for input.
            if (ret == Z_BUF_ERROR || (z_.avail_in == 0 && z_.avail_out != 0)) {
                result.wants_input = true;
                return result;
            }
        }
    }
    std::optional<std::string> Finish() const {
        if (in_member_) return std::string("invalid gzip data: unexpected end of the compressed body");
        return std::nullopt;
    }

private:
    z_stream z_{};
    bool in_member_ = false;
};

// Every call's outcome, as the body is fed in pieces of `step` bytes, each
// followed by an empty one, into `room` bytes at a time, until the first error.
template <class Reader>
std::string Trace(const std::string& data, std::size_t step, std::size_t room) {
    Reader reader;
    std::string trace;
    std::vector<char> body(kBodyCapacity);
    std::size_t size = 0;
    for (std::size_t i = 0; i < data.size(); i += step) {
        // The empty piece shows what a reader does when called with nothing new: it must ask for
        // input again and keep its place, even inside a header field.
        for (const std::string_view piece : {std::string_view(data).substr(i, step), std::string_view()}) {
            reader.Input(piece);
            for (;;) {
                if (size + room > body.size()) return trace + " the test's body is full";
                const GzipReader::Inflated inflated = reader.Inflate(body.data() + size, room);
                // The mark tells the two outcomes apart: "5+" is five bytes and a wish for input,
                // "5." five bytes and a full buffer. The bytes follow, so both readers must agree
                // call by call, not just on the final text.
                trace += std::to_string(inflated.written) + (inflated.wants_input ? "+" : ".");
                trace.append(body.data() + size, inflated.written);
                size += inflated.written;
                if (inflated.error) return trace + " " + *inflated.error;
                if (inflated.wants_input) break;
            }
        }
    }
    if (auto error = reader.Finish()) return trace + " " + *error;
    return trace;
}

std::string RawDeflate(const std::string& text) {
    // Negative window bits leave out header and trailer, so that Member can write its own, right
    // or wrong.
    return deflate::ZlibDeflated(text, Z_DEFAULT_COMPRESSION, -MAX_WBITS);
}

std::string LittleEndian32(std::uint32_t value) {
    std::string bytes;
    // Lowest byte first, as gzip stores its numbers: 0x01020304 becomes 04 03 02 01.
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A gzip member with the given header fields, made by hand.
struct Member {
    unsigned flags = 0;
    std::string extra, name, comment;
    std::string text = "{\"code\":0,\"data\":[]}";
    // Each is added to the correct value when the field is written: 0 leaves it valid, 1 makes it
    // wrong.
    std::uint32_t header_crc_error = 0, data_crc_error = 0, size_error = 0;
    char method = 8;

    std::string Bytes() const {
        std::string header =
            std::string("\x1f\x8b", 2) + method + static_cast<char>(flags) + std::string("\x01\x02\x03\x04\x00\x03", 6);
        // The optional fields must come in this order: extra, name, comment, header checksum. The
        // extra field's length is two bytes, low one first, so 300 is written as 2C 01.
        if (flags & 0x04)
            header += std::string{static_cast<char>(extra.size()), static_cast<char>(extra.size() >> 8)} + extra;
        if (flags & 0x08) header += name + '\0';
        if (flags & 0x10) header += comment + '\0';
        // Comes last because it covers every header byte before it. Only the low 16 bits of the
        // CRC-32 are stored, hence the first two bytes.
        if (flags & 0x02) {
            const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(header.data()), static_cast<uInt>(header.size()));
            header += LittleEndian32(static_cast<std::uint32_t>(crc + header_crc_error)).substr(0, 2);
        }
        // The trailer describes the text before compression, not the deflate data.
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
        return header + RawDeflate(text) + LittleEndian32(static_cast<std::uint32_t>(crc + data_crc_error)) +
               LittleEndian32(static_cast<std::uint32_t>(text.size() + size_error));
    }
};

// Text that deflate codes in more than one block kind: literals, matches.
std::string LongText() {
    std::string text;
    // The numbers repeat after 1000 rounds, or 8890 bytes, which is within deflate's 32 KiB
    // window, so later rounds can be coded as long matches.
    for (int i = 0; i < 3000; ++i) text += "{\"n\":" + std::to_string(i * 7919 % 1000) + "}";
    return text;
}

// Takes a plain function pointer, so the lambdas passed in cannot capture anything.
Member Made(void (*change)(Member&)) {
    Member member;
    change(member);
    return member;
}

TEST(GzipReader, ReadsTheWrapperAsZlibDoes) {
    const std::vector<Member> members = {
        Member{},
        Made([](Member& m) {
            m.flags = 0x04;
            // Longer than 255 bytes, so both bytes of the length field matter.
            m.extra = std::string(300, 'x');
        }),
        Made([](Member& m) {
            m.flags = 0x08;
            m.name = "rates.json";
        }),
        Made([](Member& m) {
            m.flags = 0x10;
            m.comment = "a comment";
        }),
        Made([](Member& m) { m.flags = 0x02; }),
        Made([](Member& m) {
            // All four optional fields at once: 0x02 + 0x04 + 0x08 + 0x10.
            m.flags = 0x1E;
            m.extra = "ab";
            m.name = "n";
            m.comment = "c";
        }),
        Made([](Member& m) { m.text = ""; }),
        Made([](Member& m) { m.text = LongText(); }),
        Made([](Member& m) { m.method = 7; }),
        Made([](Member& m) { m.flags = 0x20; }),
        Made([](Member& m) { m.flags = 0x80; }),
        Made([](Member& m) {
            m.flags = 0x02;
            m.header_crc_error = 1;
        }),
        Made([](Member& m) {
            m.flags = 0x0A;
            m.name = "n";
            m.header_crc_error = 1;
        }),
        Made([](Member& m) { m.data_crc_error = 1; }),
        Made([](Member& m) { m.size_error = 1; }),
    };
    std::vector<std::string> bodies;
    for (const Member& member : members) bodies.push_back(member.Bytes());
    const std::string good = Member{}.Bytes();
    const std::string big = Made([](Member& m) { m.text = LongText(); }).Bytes();
    bodies.push_back(good + Made([](Member& m) {
                                m.flags = 0x1E;
                                m.extra = "e";
                                m.name = "m";
                                m.comment = "c";
                            }).Bytes() +
                     big);
    for (const std::string tail : {"x", "\x1f", "\x1f\x8b", "\x1f\x8b\x08", "\x1f\x8b\x08\x00", "xyz", "\x1f\x8c"}) {
        bodies.push_back(good + tail);
    }
    bodies.push_back("{\"code\":0}");
    // Damaged deflate data, at a few places.
    for (const std::size_t at : {std::size_t{12}, std::size_t{20}, big.size() / 2, big.size() - 12}) {
        for (const char flip : {'\x01', '\x40', '\xff'}) {
            std::string damaged = big;
            // XOR with a nonzero mask always changes the byte. Offset 12 lies just behind the
            // 10-byte header, and size - 12 is four bytes ahead of the 8-byte trailer, so the
            // damage hits deflate data near both ends.
            damaged[at] = static_cast<char>(damaged[at] ^ flip);
            bodies.push_back(damaged);
        }
    }
    // Every cut of a member with every header field, and of two members.
    const std::string full = Made([](Member& m) {
                                 m.flags = 0x1E;
                                 m.extra = "ab";
                                 m.name = "n";
                                 m.comment = "c";
                             }).Bytes();
    // Both ends are included: cut 0 is an empty body and the last cut the whole member, so valid
    // bodies are compared along with the truncated ones.
    for (std::size_t cut = 0; cut <= full.size(); ++cut) bodies.push_back(full.substr(0, cut));
    // Starts at the end of the first member, so the cuts run through the second from none of it to
    // all of it.
    for (std::size_t cut = good.size(); cut <= 2 * good.size(); ++cut) bodies.push_back((good + good).substr(0, cut));

    for (const std::string& body : bodies) {
        // The last step is larger than the body, which then arrives in one piece.
        for (const std::size_t step : {std::size_t{1}, std::size_t{3}, std::size_t{64}, body.size() + 1}) {
            for (const std::size_t room : {std::size_t{1}, std::size_t{5}, std::size_t{32}, std::size_t{1} << 16}) {
                ASSERT_EQ(Trace<GzipReader>(body, step, room), Trace<ZlibGzipReference>(body, step, room))
                    << "body of " << body.size() << " bytes, step " << step << ", room " << room;
            }
        }
    }
}

}  // namespace
}  // namespace pelmora::rates::transport
