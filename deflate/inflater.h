// SPDX-License-Identifier: MIT
// Raw deflate data (RFC 1951) inflated as its pieces arrive, straight after the
// stream's earlier output, with zlib's words for each kind of damage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace pelmora::deflate {

class Inflater {
public:
    // Each call goes as far as the input and the room allow, and stops where
    // zlib's inflate would: for input, for room, at the stream's end or at
    // the first damage.
    enum class Status { kNeedsInput, kOutputFull, kStreamEnd, kError };

    struct Step {
        std::size_t taken = 0;    // input bytes used
        std::size_t written = 0;  // bytes written at `out`
        Status status = Status::kNeedsInput;
        const char* error = nullptr;  // with kError: what is wrong, in zlib's words
    };

    Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    ~Inflater();

    // False when the decoding tables found no memory.
    bool ready() const { return tables_ != nullptr; }

    // Starts a new stream.
    void Reset();

    // Inflates from [in, in + in_bytes) into [out, out + room). The stream's
    // earlier output must lie whole just before `out`: matches copy from it,
    // so that nothing is copied twice. The room past what was written may be
    // overwritten. A damaged stream stays damaged.
    Step Inflate(const std::uint8_t* in, std::size_t in_bytes, char* out, std::size_t room);

private:
    struct Tables;
    struct Cursor;

    // Where the stream stands between calls.
    enum class Mode {
        kBlockHeader,
        kStoredLengths,
        kStored,
        kTableCounts,
        kCodeLengthLengths,
        kCodeLengths,
        kBlockData,
        kMatch,  // a match not yet copied whole for want of room
        kDone,
        kBad,
    };

    Status Run(Cursor& c);
    // These return a status when the call has to stop, else nothing.
    std::optional<Status> ReadDynamicHeader(Cursor& c);
    std::optional<Status> DecodeBlockData(Cursor& c);
    void DecodeFast(Cursor& c);
    Status Fail(const char* why);

    bool NeedBits(Cursor& c, unsigned count);
    void DropBits(unsigned count) {
        bit_buffer_ >>= count;
        bit_count_ -= count;
    }
    std::uint32_t Bits(unsigned count) const {
        return static_cast<std::uint32_t>(bit_buffer_ & ((std::uint64_t{1} << count) - 1));
    }

    std::unique_ptr<Tables> tables_;
    Mode mode_ = Mode::kBlockHeader;
    bool last_block_ = false;
    const char* error_ = nullptr;
    // Bits taken from the input and not yet used, the first one lowest; the
    // bits above bit_count_ are zero. Input is taken a byte at a time as a
    // code or field needs it, so between symbols fewer than 8 bits are held
    // (the fast loop gives back the whole bytes it read ahead): nothing is
    // held past the end of the stream, and a stored block starts on a byte.
    std::uint64_t bit_buffer_ = 0;
    unsigned bit_count_ = 0;
    std::uint64_t history_ = 0;  // bytes of the stream written before this call
    // A code's lookup table: codes up to `root_bits` long take one lookup.
    struct CodeTable {
        const std::uint32_t* entries = nullptr;
        unsigned root_bits = 0;
    };
    CodeTable fixed_literals_, fixed_distances_;
    // The block's codes: the fixed ones or the block's own.
    CodeTable literals_, distances_;
    // A stored block's bytes still to copy; a match's.
    std::uint32_t left_ = 0;
    std::uint32_t match_distance_ = 0;
    // A dynamic block's header as it is read.
    unsigned literal_count_ = 0, distance_count_ = 0, length_code_count_ = 0, have_ = 0;
};

}  // namespace pelmora::deflate
