// SPDX-License-Identifier: MIT
// Raw deflate inflated by table lookups: a fast loop while input and room are
// plentiful, and near either end a symbol at a time, taking bytes only as zlib does.
#include "deflate/inflater.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

namespace pelmora::deflate {
namespace {

constexpr unsigned kMaxCodeBits = 15;
constexpr unsigned kLiteralCodes = 286;  // of a dynamic block; the fixed code has 288
constexpr unsigned kDistanceCodes = 30;  // of a dynamic block; the fixed code has 32
constexpr unsigned kCodeLengthCodes = 19;
constexpr unsigned kEndOfBlockCode = 256;
constexpr std::uint32_t kMaxDistance = 32768;
constexpr std::uint32_t kMaxMatch = 258;

// Codes up to this many bits (or the code's longest, when shorter) are found
// by one lookup; longer ones in a second table that the first entry names.
constexpr unsigned kLiteralRootBits = 11;
constexpr unsigned kDistanceRootBits = 8;
constexpr unsigned kCodeLengthRootBits = 7;  // the code-length code's longest

// Every code of at most 286 symbols fits: the root, and at most one second
// table per symbol longer than the root, of at most 2^(15 - root) entries.
constexpr std::size_t TableSize(unsigned root_bits, unsigned symbols) {
    return (std::size_t{1} << root_bits) + symbols * (std::size_t{1} << (kMaxCodeBits - root_bits));
}

// The fast loop runs while a refill can read eight bytes and the longest
// match, copied in moves of up to 32 bytes, and two literals fit.
constexpr std::size_t kFastInput = 8;
constexpr std::size_t kLongestMove = 32;
constexpr std::size_t kFastRoom = kMaxMatch + kLongestMove + 2;
static_assert(kFastRoom >= (kMaxMatch + kLongestMove - 1) / kLongestMove * kLongestMove + 2);

constexpr std::uint16_t kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                         31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistanceBase[] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                           33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                           1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistanceExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                           6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block gives the code-length code's lengths.
constexpr std::uint8_t kCodeLengthOrder[kCodeLengthCodes] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                             11, 4,  12, 3, 13, 2, 14, 1, 15};

// A table entry: what the code stands for, in one word.
//   bits 0-7   the code's length in bits (for a second table's name: the root's)
//   bits 8-11  the extra bits after it (for a second table's name: its index bits)
//   bits 12-15 the kind
//   bits 16-31 the value: a literal, a length or distance base, a code
//              length, or where the second table starts
enum Kind : std::uint32_t { kLiteral, kBase, kEndOfBlock, kSubtable, kInvalid };

constexpr std::uint32_t MakeEntry(Kind kind, std::uint32_t value, std::uint32_t extra_bits, std::uint32_t code_bits) {
    return value << 16 | static_cast<std::uint32_t>(kind) << 12 | extra_bits << 8 | code_bits;
}
constexpr unsigned CodeBits(std::uint32_t entry) { return entry & 0xFF; }
constexpr unsigned ExtraBits(std::uint32_t entry) { return (entry >> 8) & 0xF; }
constexpr Kind KindOf(std::uint32_t entry) { return static_cast<Kind>((entry >> 12) & 0xF); }
constexpr std::uint32_t ValueOf(std::uint32_t entry) { return entry >> 16; }

constexpr std::uint64_t LowBits(std::uint64_t bits, unsigned count) { return bits & ((std::uint64_t{1} << count) - 1); }

// The entry for the code at the front of `bits`, through a second table when the root names one.
inline std::uint32_t Entry(const std::uint32_t* table, unsigned root_bits, std::uint64_t bits) {
    const std::uint32_t entry = table[LowBits(bits, root_bits)];
    if (KindOf(entry) != kSubtable) return entry;
    return table[ValueOf(entry) + LowBits(bits >> root_bits, ExtraBits(entry))];
}

enum class Code { kCodeLengths, kLiterals, kDistances };

std::uint32_t SymbolEntry(Code code, unsigned symbol, unsigned bits) {
    switch (code) {
        case Code::kCodeLengths: return MakeEntry(kLiteral, symbol, 0, bits);
        case Code::kLiterals:
            if (symbol < kEndOfBlockCode) return MakeEntry(kLiteral, symbol, 0, bits);
            if (symbol == kEndOfBlockCode) return MakeEntry(kEndOfBlock, 0, 0, bits);
            if (symbol < kLiteralCodes) {
                const unsigned i = symbol - kEndOfBlockCode - 1;
                return MakeEntry(kBase, kLengthBase[i], kLengthExtra[i], bits);
            }
            return MakeEntry(kInvalid, 0, 0, bits);
        case Code::kDistances:
            if (symbol < kDistanceCodes) return MakeEntry(kBase, kDistanceBase[symbol], kDistanceExtra[symbol], bits);
            return MakeEntry(kInvalid, 0, 0, bits);
    }
    return MakeEntry(kInvalid, 0, 0, bits);
}

unsigned Reversed(unsigned code, unsigned bits) {
    unsigned reversed = 0;
    for (unsigned i = 0; i < bits; ++i, code >>= 1) reversed = (reversed << 1) | (code & 1);
    return reversed;
}

// Fills `table` with the canonical code of `lengths` (deflate sends codes
// first bit first, so each is looked up reversed), its root `max_root_bits`
// wide or as wide as the longest code; sets `root_bits` to that width. False
// for a set of lengths that zlib refuses: too many codes of a length, or too
// few, except a lone code of one bit; no codes at all zlib reads as codes of
// one bit.
bool BuildTable(const std::uint8_t* lengths, unsigned count, Code code, unsigned max_root_bits, std::uint32_t* table,
                unsigned& root_bits) {
    unsigned counts[kMaxCodeBits + 1] = {};
    for (unsigned symbol = 0; symbol < count; ++symbol) ++counts[lengths[symbol]];
    unsigned longest = kMaxCodeBits;
    while (longest > 0 && counts[longest] == 0) --longest;
    root_bits = std::clamp(longest, 1u, max_root_bits);
    const unsigned root_size = 1u << root_bits;
    if (longest == 0) {
        // For the code-length code, zlib's empty table yields a length of zero.
        std::fill_n(table, root_size,
                    code == Code::kCodeLengths ? MakeEntry(kLiteral, 0, 0, 1) : MakeEntry(kInvalid, 0, 0, 1));
        return true;
    }
    int left = 1;
    for (unsigned bits = 1; bits <= kMaxCodeBits; ++bits) {
        left = 2 * left - static_cast<int>(counts[bits]);
        if (left < 0) return false;
    }
    if (left > 0) {
        if (code == Code::kCodeLengths || longest != 1) return false;
        table[0] = table[1] = MakeEntry(kInvalid, 0, 0, 1);  // the half the lone code leaves
    }
    // Every root entry of a whole code is written below; those that will
    // name second tables must not keep an earlier table's marks.
    if (longest > root_bits) std::fill_n(table, root_size, MakeEntry(kInvalid, 0, 0, 1));

    unsigned first_code[kMaxCodeBits + 1] = {};
    counts[0] = 0;
    for (unsigned bits = 1, next = 0; bits <= kMaxCodeBits; ++bits) {
        next = (next + counts[bits - 1]) << 1;
        first_code[bits] = next;
    }
    // First the size of each second table: the longest code under its
    // prefix, kept in the prefix's root entry until the tables are placed.
    unsigned next_code[kMaxCodeBits + 1];
    std::copy(std::begin(first_code), std::end(first_code), next_code);
    std::uint16_t prefixes[kLiteralCodes];
    unsigned prefix_count = 0;
    for (unsigned symbol = 0; symbol < count; ++symbol) {
        const unsigned bits = lengths[symbol];
        if (bits == 0) continue;
        const unsigned reversed = Reversed(next_code[bits]++, bits);
        if (bits <= root_bits) continue;
        std::uint32_t& root = table[reversed & (root_size - 1)];
        if (KindOf(root) != kSubtable) {
            prefixes[prefix_count++] = static_cast<std::uint16_t>(reversed & (root_size - 1));
            root = MakeEntry(kSubtable, 0, 0, root_bits);
        }
        root = MakeEntry(kSubtable, 0, std::max(ExtraBits(root), bits - root_bits), root_bits);
    }
    for (unsigned i = 0, start = root_size; i < prefix_count; ++i) {
        std::uint32_t& root = table[prefixes[i]];
        root = MakeEntry(kSubtable, start, ExtraBits(root), root_bits);
        start += 1u << ExtraBits(root);
    }
    std::copy(std::begin(first_code), std::end(first_code), next_code);
    for (unsigned symbol = 0; symbol < count; ++symbol) {
        const unsigned bits = lengths[symbol];
        if (bits == 0) continue;
        const unsigned reversed = Reversed(next_code[bits]++, bits);
        const std::uint32_t entry = SymbolEntry(code, symbol, bits);
        if (bits <= root_bits) {
            for (unsigned i = reversed; i < root_size; i += 1u << bits) table[i] = entry;
        } else {
            const std::uint32_t second = table[reversed & (root_size - 1)];
            const unsigned second_size = 1u << ExtraBits(second);
            for (unsigned i = reversed >> root_bits; i < second_size; i += 1u << (bits - root_bits)) {
                table[ValueOf(second) + i] = entry;
            }
        }
    }
    return true;
}

// Copies a match from `distance` back, at least `kMove`, in whole moves
// that may end up to kMove - 1 bytes past `end`.
template <std::size_t kMove>
inline void CopyInMoves(std::uint8_t* out, const std::uint8_t* from, const std::uint8_t* end) {
    do {
        std::memcpy(out, from, kMove);
        out += kMove;
        from += kMove;
    } while (out < end);
}

inline std::uint64_t Load64(const std::uint8_t* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    word = __builtin_bswap64(word);
#endif
    return word;
}

}  // namespace

struct Inflater::Tables {
    std::uint32_t literal[TableSize(kLiteralRootBits, kLiteralCodes)];
    std::uint32_t distance[TableSize(kDistanceRootBits, kDistanceCodes)];
    std::uint32_t code_length[1u << kCodeLengthRootBits];
    unsigned code_length_bits;
    std::uint32_t fixed_literal[1u << kLiteralRootBits];
    std::uint32_t fixed_distance[1u << kDistanceRootBits];
    std::uint8_t lengths[kLiteralCodes + kDistanceCodes];  // a dynamic block's, as they are read
};

struct Inflater::Cursor {
    const std::uint8_t* const in_begin;
    const std::uint8_t* in;
    const std::uint8_t* const in_end;
    std::uint8_t* const out_begin;
    std::uint8_t* out;
    std::uint8_t* const out_end;
};

Inflater::Inflater() : tables_(new (std::nothrow) Tables) {
    if (!tables_) return;
    // The fixed codes (RFC 1951, 3.2.6), with the two literal and two
    // distance codes that stand for nothing.
    std::uint8_t lengths[288];
    std::fill(lengths, lengths + 144, 8);
    std::fill(lengths + 144, lengths + 256, 9);
    std::fill(lengths + 256, lengths + 280, 7);
    std::fill(lengths + 280, lengths + 288, 8);
    fixed_literals_.entries = tables_->fixed_literal;
    BuildTable(lengths, 288, Code::kLiterals, kLiteralRootBits, tables_->fixed_literal, fixed_literals_.root_bits);
    std::fill(lengths, lengths + 32, 5);
    fixed_distances_.entries = tables_->fixed_distance;
    BuildTable(lengths, 32, Code::kDistances, kDistanceRootBits, tables_->fixed_distance, fixed_distances_.root_bits);
}

Inflater::~Inflater() = default;

void Inflater::Reset() {
    mode_ = Mode::kBlockHeader;
    last_block_ = false;
    error_ = nullptr;
    bit_buffer_ = 0;
    bit_count_ = 0;
    history_ = 0;
}

Inflater::Step Inflater::Inflate(const std::uint8_t* in, std::size_t in_bytes, char* out, std::size_t room) {
    auto* const out_bytes = reinterpret_cast<std::uint8_t*>(out);
    Cursor c{in, in, in + in_bytes, out_bytes, out_bytes, out_bytes + room};
    Step step;
    step.status = Run(c);
    step.taken = static_cast<std::size_t>(c.in - in);
    step.written = static_cast<std::size_t>(c.out - out_bytes);
    if (step.status == Status::kError) step.error = error_;
    history_ += step.written;
    return step;
}

Inflater::Status Inflater::Fail(const char* why) {
    mode_ = Mode::kBad;
    error_ = why;
    return Status::kError;
}

// Takes input a byte at a time until `count` bits are held, as zlib does.
bool Inflater::NeedBits(Cursor& c, unsigned count) {
    while (bit_count_ < count) {
        if (c.in == c.in_end) return false;
        bit_buffer_ |= std::uint64_t{*c.in++} << bit_count_;
        bit_count_ += 8;
    }
    return true;
}

Inflater::Status Inflater::Run(Cursor& c) {
    for (;;) {
        switch (mode_) {
            case Mode::kBlockHeader: {
                if (last_block_) {
                    DropBits(bit_count_ & 7);
                    mode_ = Mode::kDone;
                    break;
                }
                if (!NeedBits(c, 3)) return Status::kNeedsInput;
                last_block_ = Bits(1) != 0;
                const std::uint32_t type = Bits(3) >> 1;
                DropBits(3);
                if (type == 0) {
                    mode_ = Mode::kStoredLengths;
                } else if (type == 1) {
                    literals_ = fixed_literals_;
                    distances_ = fixed_distances_;
                    mode_ = Mode::kBlockData;
                } else if (type == 2) {
                    mode_ = Mode::kTableCounts;
                } else {
                    return Fail("invalid block type");
                }
                break;
            }
            case Mode::kStoredLengths: {
                DropBits(bit_count_ & 7);  // to the byte boundary
                if (!NeedBits(c, 32)) return Status::kNeedsInput;
                const std::uint32_t lengths = Bits(32);
                if ((lengths & 0xFFFF) != ((lengths >> 16) ^ 0xFFFF)) return Fail("invalid stored block lengths");
                left_ = lengths & 0xFFFF;
                DropBits(32);
                mode_ = Mode::kStored;
                break;
            }
            case Mode::kStored: {
                const std::size_t copied =
                    std::min({static_cast<std::size_t>(left_), static_cast<std::size_t>(c.in_end - c.in),
                              static_cast<std::size_t>(c.out_end - c.out)});
                if (copied > 0) std::memcpy(c.out, c.in, copied);
                c.in += copied;
                c.out += copied;
                left_ -= static_cast<std::uint32_t>(copied);
                if (left_ > 0) return c.out == c.out_end ? Status::kOutputFull : Status::kNeedsInput;
                mode_ = Mode::kBlockHeader;
                break;
            }
            case Mode::kTableCounts:
            case Mode::kCodeLengthLengths:
            case Mode::kCodeLengths:
                if (const std::optional<Status> stop = ReadDynamicHeader(c)) return *stop;
                break;
            case Mode::kBlockData:
            case Mode::kMatch:
                if (const std::optional<Status> stop = DecodeBlockData(c)) return *stop;
                break;
            case Mode::kDone: return Status::kStreamEnd;
            case Mode::kBad: return Status::kError;
        }
    }
}

// A dynamic block's codes, field by field, each checked as zlib checks it.
std::optional<Inflater::Status> Inflater::ReadDynamicHeader(Cursor& c) {
    std::uint8_t* const lengths = tables_->lengths;
    if (mode_ == Mode::kTableCounts) {
        if (!NeedBits(c, 14)) return Status::kNeedsInput;
        literal_count_ = Bits(5) + 257;
        distance_count_ = (Bits(10) >> 5) + 1;
        length_code_count_ = (Bits(14) >> 10) + 4;
        DropBits(14);
        if (literal_count_ > kLiteralCodes || distance_count_ > kDistanceCodes) {
            return Fail("too many length or distance symbols");
        }
        have_ = 0;
        mode_ = Mode::kCodeLengthLengths;
    }
    if (mode_ == Mode::kCodeLengthLengths) {
        std::uint8_t code_lengths[kCodeLengthCodes];
        // The lengths read so far wait in `lengths`, in the order they came.
        while (have_ < length_code_count_) {
            if (!NeedBits(c, 3)) return Status::kNeedsInput;
            lengths[have_++] = static_cast<std::uint8_t>(Bits(3));
            DropBits(3);
        }
        std::fill(std::begin(code_lengths), std::end(code_lengths), 0);
        for (unsigned i = 0; i < length_code_count_; ++i) code_lengths[kCodeLengthOrder[i]] = lengths[i];
        if (!BuildTable(code_lengths, kCodeLengthCodes, Code::kCodeLengths, kCodeLengthRootBits, tables_->code_length,
                        tables_->code_length_bits)) {
            return Fail("invalid code lengths set");
        }
        have_ = 0;
        mode_ = Mode::kCodeLengths;
    }
    const unsigned total = literal_count_ + distance_count_;
    while (have_ < total) {
        std::uint32_t entry;
        for (;;) {
            entry = Entry(tables_->code_length, tables_->code_length_bits, bit_buffer_);
            if (CodeBits(entry) <= bit_count_) break;
            if (!NeedBits(c, bit_count_ + 8)) return Status::kNeedsInput;
        }
        const unsigned bits = CodeBits(entry);
        const unsigned symbol = ValueOf(entry);
        if (symbol < 16) {
            DropBits(bits);
            lengths[have_++] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        const unsigned extra = symbol == 16 ? 2 : symbol == 17 ? 3 : 7;
        if (!NeedBits(c, bits + extra)) return Status::kNeedsInput;
        DropBits(bits);
        if (symbol == 16 && have_ == 0) return Fail("invalid bit length repeat");
        const std::uint8_t repeated = symbol == 16 ? lengths[have_ - 1] : 0;
        const unsigned copies = (symbol == 18 ? 11 : 3) + Bits(extra);
        DropBits(extra);
        if (have_ + copies > total) return Fail("invalid bit length repeat");
        std::fill_n(lengths + have_, copies, repeated);
        have_ += copies;
    }
    if (lengths[kEndOfBlockCode] == 0) return Fail("invalid code -- missing end-of-block");
    literals_.entries = tables_->literal;
    distances_.entries = tables_->distance;
    if (!BuildTable(lengths, literal_count_, Code::kLiterals, kLiteralRootBits, tables_->literal,
                    literals_.root_bits)) {
        return Fail("invalid literal/lengths set");
    }
    if (!BuildTable(lengths + literal_count_, distance_count_, Code::kDistances, kDistanceRootBits, tables_->distance,
                    distances_.root_bits)) {
        return Fail("invalid distances set");
    }
    mode_ = Mode::kBlockData;
    return std::nullopt;
}

// A block's symbols: in the fast loop while it may run, else one at a time,
// each taken whole or not at all, in zlib's order of checks.
std::optional<Inflater::Status> Inflater::DecodeBlockData(Cursor& c) {
    for (;;) {
        if (mode_ == Mode::kMatch) {
            const std::size_t copied =
                std::min(static_cast<std::size_t>(left_), static_cast<std::size_t>(c.out_end - c.out));
            for (std::size_t i = 0; i < copied; ++i, ++c.out) *c.out = *(c.out - match_distance_);
            left_ -= static_cast<std::uint32_t>(copied);
            if (left_ > 0) return Status::kOutputFull;
            mode_ = Mode::kBlockData;
        }
        if (static_cast<std::size_t>(c.in_end - c.in) >= kFastInput &&
            static_cast<std::size_t>(c.out_end - c.out) >= kFastRoom) {
            DecodeFast(c);
            if (mode_ == Mode::kBad) return Status::kError;
            if (mode_ != Mode::kBlockData) return std::nullopt;
        }
        // The next code, once its bits are all there; then what it needs.
        const auto entry_when_held = [&](const CodeTable& table, unsigned skip, std::uint32_t& entry) {
            for (;;) {
                entry = Entry(table.entries, table.root_bits, bit_buffer_ >> skip);
                if (skip + CodeBits(entry) <= bit_count_) return true;
                if (!NeedBits(c, bit_count_ + 8)) return false;
            }
        };
        std::uint32_t entry;
        if (!entry_when_held(literals_, 0, entry)) return Status::kNeedsInput;
        const unsigned code_bits = CodeBits(entry);
        switch (KindOf(entry)) {
            case kLiteral:
                if (c.out == c.out_end) return Status::kOutputFull;
                DropBits(code_bits);
                *c.out++ = static_cast<std::uint8_t>(ValueOf(entry));
                continue;
            case kEndOfBlock:
                DropBits(code_bits);
                mode_ = Mode::kBlockHeader;
                return std::nullopt;
            case kBase: break;
            default: return Fail("invalid literal/length code");
        }
        const unsigned length_bits = code_bits + ExtraBits(entry);
        if (!NeedBits(c, length_bits)) return Status::kNeedsInput;
        const auto length =
            static_cast<std::uint32_t>(ValueOf(entry) + LowBits(bit_buffer_ >> code_bits, ExtraBits(entry)));
        std::uint32_t distance_entry;
        if (!entry_when_held(distances_, length_bits, distance_entry)) return Status::kNeedsInput;
        if (KindOf(distance_entry) != kBase) return Fail("invalid distance code");
        const unsigned distance_code_end = length_bits + CodeBits(distance_entry);
        const unsigned all_bits = distance_code_end + ExtraBits(distance_entry);
        if (!NeedBits(c, all_bits)) return Status::kNeedsInput;
        const auto distance = static_cast<std::uint32_t>(
            ValueOf(distance_entry) + LowBits(bit_buffer_ >> distance_code_end, ExtraBits(distance_entry)));
        if (c.out == c.out_end) return Status::kOutputFull;
        if (distance > history_ + static_cast<std::size_t>(c.out - c.out_begin)) {
            return Fail("invalid distance too far back");
        }
        DropBits(all_bits);
        left_ = length;
        match_distance_ = distance;
        mode_ = Mode::kMatch;
    }
}

// The loop that does nearly all the work. Each turn tops the bits up to at
// least 56, enough for the longest symbol (15 + 5 + 15 + 13 bits), from a
// word read ahead; the bytes read ahead and not used go back at the end.
void Inflater::DecodeFast(Cursor& c) {
    const std::uint8_t* in = c.in;
    std::uint8_t* out = c.out;
    const std::uint8_t* const in_last = c.in_end - kFastInput;
    std::uint8_t* const out_last = c.out_end - kFastRoom;
    const std::uint8_t* const window = c.out_begin - std::min<std::uint64_t>(history_, kMaxDistance);
    const std::uint32_t* const literals = literals_.entries;
    const std::uint32_t* const distances = distances_.entries;
    const unsigned literal_bits = literals_.root_bits;
    const unsigned distance_bits = distances_.root_bits;
    std::uint64_t bits = bit_buffer_;
    unsigned count = bit_count_;
    // Bits above `count` are those of the next byte, read ahead: each
    // refill ORs the same bits back in.
    while (in <= in_last && out <= out_last) {
        bits |= Load64(in) << count;
        in += (63 - count) >> 3;
        count |= 56;
        std::uint32_t entry = Entry(literals, literal_bits, bits);
        if (KindOf(entry) == kLiteral) {
            bits >>= CodeBits(entry);
            count -= CodeBits(entry);
            *out++ = static_cast<std::uint8_t>(ValueOf(entry));
            entry = Entry(literals, literal_bits, bits);
            if (KindOf(entry) == kLiteral) {
                bits >>= CodeBits(entry);
                count -= CodeBits(entry);
                *out++ = static_cast<std::uint8_t>(ValueOf(entry));
            }
            continue;  // refill before anything longer
        }
        // As zlib does, a code's bits are used before what it stands for is
        // looked at, so that a damaged stream stops at the same byte.
        if (KindOf(entry) != kBase) {
            bits >>= CodeBits(entry);
            count -= CodeBits(entry);
            if (KindOf(entry) == kEndOfBlock) {
                mode_ = Mode::kBlockHeader;
            } else {
                Fail("invalid literal/length code");
            }
            break;
        }
        const std::uint32_t length =
            ValueOf(entry) + static_cast<std::uint32_t>(LowBits(bits >> CodeBits(entry), ExtraBits(entry)));
        bits >>= CodeBits(entry) + ExtraBits(entry);
        count -= CodeBits(entry) + ExtraBits(entry);
        const std::uint32_t distance_entry = Entry(distances, distance_bits, bits);
        if (KindOf(distance_entry) != kBase) {
            bits >>= CodeBits(distance_entry);
            count -= CodeBits(distance_entry);
            Fail("invalid distance code");
            break;
        }
        const std::uint32_t distance =
            ValueOf(distance_entry) +
            static_cast<std::uint32_t>(LowBits(bits >> CodeBits(distance_entry), ExtraBits(distance_entry)));
        bits >>= CodeBits(distance_entry) + ExtraBits(distance_entry);
        count -= CodeBits(distance_entry) + ExtraBits(distance_entry);
        if (distance > static_cast<std::size_t>(out - window)) {
            Fail("invalid distance too far back");
            break;
        }
        // Copied in whole moves, which may run up to 31 bytes past the
        // match's end, inside the room kept for it.
        std::uint8_t* const end = out + length;
        const std::uint8_t* from = out - distance;
        if (distance >= kLongestMove) {
            CopyInMoves<kLongestMove>(out, from, end);
        } else if (distance >= 16) {
            CopyInMoves<16>(out, from, end);
        } else if (distance >= 8) {
            CopyInMoves<8>(out, from, end);
        } else if (distance == 1) {
            std::memset(out, *from, length);
        } else {
            do {
                *out++ = *from++;
            } while (out < end);
        }
        out = end;
    }
    // Whole bytes not used go back to the input, those of this call only:
    // older ones were all taken by the symbol that was waiting for them.
    const auto back = std::min<std::size_t>(count >> 3, static_cast<std::size_t>(in - c.in_begin));
    in -= back;
    count -= static_cast<unsigned>(back * 8);
    bit_buffer_ = LowBits(bits, count);
    bit_count_ = count;
    c.in = in;
    c.out = out;
}

}  // namespace pelmora::deflate
