// SPDX-License-Identifier: MIT
// Raw deflate: every call's outcome the same as zlib's inflate through the
// same calls, over streams of every block kind, each kind of damage and cuts.
#include "deflate/inflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "deflate/inflate_trace.h"

namespace pelmora::deflate {
namespace {

std::string RawDeflate(const std::string& text, int level, int strategy = Z_DEFAULT_STRATEGY) {
    return ZlibDeflated(text, level, -MAX_WBITS, strategy);
}

// Rooms of one size, and rooms that change from call to call around the
// fast loop's threshold.
constexpr std::size_t kRoom1[] = {1}, kRoom7[] = {7}, kRoom600[] = {600}, kRoom64K[] = {std::size_t{1} << 16};
constexpr std::size_t kRoomsChanging[] = {1, 290, 7, 293, 64, 4096, 2, 300, 291, 33};
constexpr std::span<const std::size_t> kRoomPlans[] = {kRoom1, kRoom7, kRoom600, kRoom64K, kRoomsChanging};

std::string InflaterTrace(std::string_view data, std::size_t step, std::span<const std::size_t> rooms) {
    return deflate::InflaterTrace(data, TracePlan{step, rooms});
}
std::string ZlibTrace(std::string_view data, std::size_t step, std::span<const std::size_t> rooms) {
    return deflate::ZlibTrace(data, TracePlan{step, rooms});
}

void ExpectAsZlib(const std::string& data, const std::string& name) {
    for (const std::size_t step : {std::size_t{1}, std::size_t{5}, std::size_t{8}, std::size_t{300}, data.size() + 1}) {
        for (const std::span<const std::size_t> rooms : kRoomPlans) {
            ASSERT_EQ(InflaterTrace(data, step, rooms), ZlibTrace(data, step, rooms))
                << name << ": " << data.size() << " bytes, step " << step << ", first room " << rooms[0];
        }
    }
}

// What zlib makes of the whole stream at once, as its trace ends.
std::string ZlibEnd(const std::string& stream) {
    const std::string trace = ZlibTrace(stream, stream.size() + 1, kRoom64K);
    const std::size_t error = trace.rfind(" error: "), end = trace.rfind(" end, ");
    if (error == std::string::npos && end == std::string::npos) return trace;
    return trace.substr(error == std::string::npos ? end : end == std::string::npos ? error : std::max(error, end));
}

// Text for every kind of match: JSON-like repeats, runs of one byte, short
// periods, repeats from far back, and bytes that do not compress.
std::string Texts(unsigned kind) {
    std::mt19937 random(kind);
    std::string text;
    switch (kind) {
        case 0: break;
        case 1: text = "a"; break;
        case 2:
            for (int i = 0; i < 3000; ++i) text += "{\"n\":" + std::to_string(i * 7919 % 1000) + ",\"name\":\"美元\"}";
            break;
        case 3:
            for (int i = 0; i < 200; ++i) text += std::string(1 + random() % 600, static_cast<char>('a' + i % 3));
            break;
        case 4:
            for (int i = 0; i < 20000; ++i) text += "abcdefg"[random() % 7] + std::string(random() % 3, 'x');
            break;
        case 5: {
            std::string block;
            for (int i = 0; i < 32760; ++i) block += static_cast<char>(random());
            text.append(block).append("0123456789").append(block).append(block, 0, 1000);
            break;
        }
        default:
            for (int i = 0; i < 70000; ++i) text += static_cast<char>(random());
            break;
    }
    return text;
}

TEST(Inflater, InflatesEveryBlockKindAsZlibDoes) {
    for (unsigned kind = 0; kind <= 6; ++kind) {
        const std::string text = Texts(kind);
        constexpr std::size_t kRoomWhole[] = {std::size_t{1} << 20};
        std::string whole;
        for (const int level : {0, 1, 6, 9}) {
            for (const int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED}) {
                if (level == 0 && strategy != Z_DEFAULT_STRATEGY) continue;
                const std::string stream = RawDeflate(text, level, strategy);
                whole.assign(std::to_string(stream.size())).append(":").append(std::to_string(text.size()));
                whole.append(text).append(" end, 0 left");
                ASSERT_EQ(InflaterTrace(stream, stream.size(), kRoomWhole), whole);
                if (text.size() < 40000) {
                    ExpectAsZlib(stream, "text " + std::to_string(kind) + ", level " + std::to_string(level) +
                                             ", strategy " + std::to_string(strategy));
                }
            }
        }
    }
}

// Deflate's bits, first bit first; Huffman codes are sent from their top bit.
class BitWriter {
public:
    BitWriter& Bits(std::uint32_t value, unsigned count) {
        for (unsigned i = 0; i < count; ++i) Bit((value >> i) & 1);
        return *this;
    }
    BitWriter& Zeros(unsigned count) {
        for (unsigned i = 0; i < count; ++i) Bit(0);
        return *this;
    }
    BitWriter& Code(std::uint32_t code, unsigned length) {
        for (unsigned i = length; i-- > 0;) Bit((code >> i) & 1);
        return *this;
    }
    BitWriter& Align() {
        while (count_ % 8 != 0) Bit(0);
        return *this;
    }
    BitWriter& Bytes(const std::string& bytes) {
        Align();
        for (const char byte : bytes) Bits(static_cast<std::uint8_t>(byte), 8);
        return *this;
    }
    std::string Done() {
        Align();
        return bytes_;
    }

private:
    void Bit(std::uint32_t bit) {
        if (count_ % 8 == 0) bytes_ += '\0';
        if (bit) bytes_.back() = static_cast<char>(bytes_.back() | (1 << (count_ % 8)));
        ++count_;
    }
    std::string bytes_;
    unsigned count_ = 0;
};

// A final block's header: the last-block bit, then its type.
BitWriter Block(unsigned type) {
    BitWriter bits;
    bits.Bits(1, 1).Bits(type, 2);
    return bits;
}

// `bits` and then the fixed code of a literal/length symbol (RFC 1951, 3.2.6).
BitWriter Fixed(BitWriter bits, unsigned symbol) {
    if (symbol < 144) return bits.Code(0x30 + symbol, 8);
    if (symbol < 256) return bits.Code(0x190 + symbol - 144, 9);
    if (symbol < 280) return bits.Code(symbol - 256, 7);
    return bits.Code(0xC0 + symbol - 280, 8);
}

// A dynamic block's header: 257 + `literals` and 1 + `distances` lengths,
// the code-length code given by `code_lengths` in the order deflate sends
// them, then `coded`, already coded by the caller.
BitWriter Dynamic(unsigned literals, unsigned distances, const std::vector<unsigned>& code_lengths) {
    BitWriter bits = Block(2);
    bits.Bits(literals, 5).Bits(distances, 5).Bits(static_cast<std::uint32_t>(code_lengths.size() - 4), 4);
    for (const unsigned length : code_lengths) bits.Bits(length, 3);
    return bits;
}

// A code-length code of four two-bit codes: 0 is 00, 1 is 01, 2 is 10, 18 is 11.
const std::vector<unsigned> kFourCodeLengths = {0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2};

// 255 zero lengths, by two runs of symbol 18.
BitWriter& Zeros255(BitWriter& bits) { return bits.Code(3, 2).Bits(127, 7).Code(3, 2).Bits(106, 7); }

TEST(Inflater, NamesEachDamageAsZlibDoes) {
    const struct {
        const char* why;
        std::string stream;
    } cases[] = {
        {"invalid block type", Block(3).Done()},
        {"invalid stored block lengths", Block(0).Bytes(std::string(4, '\0')).Done()},
        {"invalid literal/length code", Fixed(Block(1), 286).Done()},
        {"invalid distance code", Fixed(Fixed(Block(1), 'a'), 257).Code(30, 5).Done()},
        {"invalid distance too far back", Fixed(Block(1), 257).Code(0, 5).Done()},
        {"invalid distance too far back", Fixed(Fixed(Block(1), 'a'), 257).Code(1, 5).Done()},
        {"too many length or distance symbols", Block(2).Bits(30, 5).Bits(0, 5).Bits(0, 4).Done()},
        {"too many length or distance symbols", Block(2).Bits(0, 5).Bits(30, 5).Bits(0, 4).Done()},
        {"invalid code lengths set", Dynamic(0, 0, {1, 1, 1, 1}).Done()},
        {"invalid code lengths set", Dynamic(0, 0, {1, 0, 0, 0}).Done()},
        {"invalid bit length repeat", Dynamic(0, 0, {1, 0, 0, 1}).Code(1, 1).Bits(0, 2).Done()},
        {"invalid bit length repeat",
         Dynamic(0, 0, {0, 0, 1, 1}).Code(1, 1).Bits(127, 7).Code(1, 1).Bits(127, 7).Done()},
        // Symbols 0 to 257 all of length zero.
        {"invalid code -- missing end-of-block",
         Dynamic(0, 0, {0, 0, 1, 1}).Code(1, 1).Bits(127, 7).Code(1, 1).Bits(109, 7).Done()},
        // No code-length code at all: zlib reads each length as one bit, of zero.
        {"invalid code -- missing end-of-block", Dynamic(0, 0, {0, 0, 0, 0}).Zeros(264).Done()},
        // Literal 0 and the end of block of two bits each: half the codes missing.
        {"invalid literal/lengths set",
         [] {
             BitWriter bits = Dynamic(0, 0, kFourCodeLengths);
             bits.Code(2, 2);
             Zeros255(bits).Code(2, 2).Code(1, 2);
             return bits.Done();
         }()},
        {"invalid distances set",
         [] {
             BitWriter bits = Dynamic(0, 1, kFourCodeLengths);
             bits.Code(1, 2);
             Zeros255(bits).Code(1, 2).Code(2, 2).Code(2, 2);
             return bits.Done();
         }()},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(ZlibEnd(c.stream).starts_with(std::string(" error: ") + c.why + ","))
            << c.why << ": zlib says" << ZlibEnd(c.stream);
        ExpectAsZlib(c.stream, c.why);
    }
}

// Codes that zlib takes although they are not whole: a lone one-bit code, and
// no distance codes at all, each fine until the missing code comes.
TEST(Inflater, TakesTheCodesZlibTakes) {
    // Literal/length code: 257 is 0, literal 0 is 10, the end of block 11;
    // the distance code a lone one-bit code, for distance 1.
    const auto lone_distance = [](bool missing) {
        BitWriter bits = Dynamic(1, 0, {0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2});
        bits.Code(2, 2);  // literal 0: length 2
        Zeros255(bits);   // 1 to 255
        bits.Code(2, 2);  // 256: 2
        bits.Code(1, 2);  // 257: 1
        bits.Code(1, 2);  // distance 0: 1
        bits.Code(2, 2).Code(0, 1).Code(missing ? 1 : 0, 1).Code(3, 2);
        return bits.Done();
    };
    const auto no_distances = [](bool used) {
        BitWriter bits = Dynamic(1, 0, {0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2});
        bits.Code(2, 2);
        Zeros255(bits);
        bits.Code(2, 2).Code(1, 2).Code(0, 2);  // 256: 2, 257: 1, distance 0: none
        bits.Code(2, 2);
        if (used) bits.Code(0, 1).Code(0, 1);
        bits.Code(3, 2);
        return bits.Done();
    };
    for (const auto& [stream, ends] : {std::pair{lone_distance(false), std::string(" end,")},
                                       std::pair{lone_distance(true), std::string(" error: invalid distance code,")},
                                       std::pair{no_distances(false), std::string(" end,")},
                                       std::pair{no_distances(true), std::string(" error: invalid distance code,")}}) {
        EXPECT_TRUE(ZlibEnd(stream).starts_with(ends)) << ZlibEnd(stream);
        ExpectAsZlib(stream, "incomplete code" + ends);
    }
}

// A match reaches back as far as the stream has gone, up to 32,768 bytes:
// after a stored block of `history` bytes, a fixed block's match of 258
// bytes at `distance`, then more text, in the fast loop and out of it.
TEST(Inflater, ReachesBackAsFarAsTheWindow) {
    const auto far_match = [](std::size_t history, unsigned distance) {
        BitWriter bits;
        for (std::size_t left = history; left > 0;) {
            const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(left, 65535));
            left -= size;
            bits.Bits(0, 3).Align().Bits(size, 16).Bits(~size & 0xFFFF, 16);
            std::string block(size, 'a');
            for (std::size_t i = 0; i < size; i += 97) block[i] = static_cast<char>('b' + i % 23);
            bits.Bytes(block);
        }
        // Length 258 is symbol 285; distance code 29, with 13 extra bits,
        // covers 24,577 to 32,768.
        bits.Bits(1, 1).Bits(1, 2);
        bits = Fixed(bits, 285);
        bits.Code(29, 5).Bits(distance - 24577, 13);
        for (const char c : std::string("abcdefghij")) bits = Fixed(bits, static_cast<unsigned char>(c));
        return Fixed(bits, 256).Done();
    };
    for (const auto& [history, distance, ends] :
         {std::tuple{std::size_t{32768}, 32768u, " end,"},
          std::tuple{std::size_t{32767}, 32768u, " error: invalid distance too far back,"},
          std::tuple{std::size_t{40000}, 32768u, " end,"}, std::tuple{std::size_t{32767}, 32767u, " end,"},
          std::tuple{std::size_t{70000}, 24577u, " end,"}}) {
        const std::string stream = far_match(history, distance);
        EXPECT_TRUE(ZlibEnd(stream).starts_with(ends)) << history << " " << distance << ":" << ZlibEnd(stream);
        for (const std::size_t step : {std::size_t{8}, std::size_t{1000}, stream.size() + 1}) {
            for (const std::span<const std::size_t> rooms : kRoomPlans) {
                ASSERT_EQ(InflaterTrace(stream, step, rooms), ZlibTrace(stream, step, rooms))
                    << history << " bytes back " << distance << ", step " << step << ", first room " << rooms[0];
            }
        }
    }
}

// Damage anywhere, and cuts: single bits flipped, bytes replaced, and every
// way to end early, over streams of each block kind.
TEST(Inflater, MeetsDamageWhereZlibDoes) {
    std::vector<std::string> streams = {RawDeflate(Texts(2), 6), RawDeflate(Texts(2), 6, Z_FIXED),
                                        RawDeflate(Texts(4), 9, Z_RLE), RawDeflate(Texts(1), 0),
                                        RawDeflate(Texts(3).substr(0, 3000), 1, Z_HUFFMAN_ONLY)};
    std::mt19937 random(22);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same damage in every run
    for (const std::string& good : streams) {
        for (int variant = 0; variant < 300; ++variant) {
            std::string bad = good;
            // Most headers sit at the start: half the damage goes there.
            const std::size_t at = random() % (variant % 2 == 0 ? std::min<std::size_t>(bad.size(), 80) : bad.size());
            if (variant % 3 == 0) {
                bad[at] = static_cast<char>(random());
            } else {
                bad[at] = static_cast<char>(bad[at] ^ (1 << (random() % 8)));
            }
            if (variant % 5 == 0) bad.resize(random() % bad.size());
            // A byte and a byte of room at a time, the slowest way, for every
            // fourth variant; the others in pieces and rooms that change.
            for (const auto& [step, rooms] : {std::pair<std::size_t, std::span<const std::size_t>>{1, kRoom1},
                                              {3, kRoomsChanging},
                                              {bad.size() + 1, kRoom64K}}) {
                if (step == 1 && variant % 4 != 0) continue;
                ASSERT_EQ(InflaterTrace(bad, step, rooms), ZlibTrace(bad, step, rooms))
                    << "variant " << variant << " of " << good.size() << " bytes, step " << step;
            }
        }
        for (std::size_t cut = 0; cut < good.size(); cut += 1 + good.size() / 200) {
            const std::string part = good.substr(0, cut);
            ASSERT_EQ(InflaterTrace(part, 2, kRoomsChanging), ZlibTrace(part, 2, kRoomsChanging)) << "cut at " << cut;
        }
    }
}

// A stream stays damaged, and another starts clean after Reset; what comes
// after a stream's end is left in the input.
TEST(Inflater, ResetsAndLeavesTheInputAfterTheEnd) {
    const std::string good = RawDeflate(Texts(2), 6);
    const std::string bad = Block(3).Done();
    Inflater inflater;
    std::vector<char> out(std::size_t{1} << 20);
    const auto* bad_bytes = reinterpret_cast<const std::uint8_t*>(bad.data());
    EXPECT_EQ(inflater.Inflate(bad_bytes, bad.size(), out.data(), out.size()).status, Inflater::Status::kError);
    const auto* good_bytes = reinterpret_cast<const std::uint8_t*>(good.data());
    EXPECT_EQ(inflater.Inflate(good_bytes, good.size(), out.data(), out.size()).status, Inflater::Status::kError);
    inflater.Reset();
    const std::string tail = good + "trailer!";
    const Inflater::Step step =
        inflater.Inflate(reinterpret_cast<const std::uint8_t*>(tail.data()), tail.size(), out.data(), out.size());
    EXPECT_EQ(step.status, Inflater::Status::kStreamEnd);
    EXPECT_EQ(step.taken, good.size());
    EXPECT_EQ(std::string(out.data(), step.written), Texts(2));
}

}  // namespace
}  // namespace pelmora::deflate
