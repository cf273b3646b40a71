// SPDX-License-Identifier: MIT
// Inflates a gzip-coded reply body as it arrives, member after member,
// straight into the caller's memory. Bad or unfinished data is an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "deflate/inflater.h"

namespace pelmora::rates::transport {

class GzipReader {
public:
    GzipReader();
    GzipReader(const GzipReader&) = delete;
    GzipReader& operator=(const GzipReader&) = delete;
    ~GzipReader();

    // False when the inflater found no memory for its tables.
    bool ready() const { return inflater_.ready(); }

    // Hands over the next piece of compressed data. It must stay alive until
    // Inflate has asked for more.
    void Input(std::string_view in);

    struct Inflated {
        std::size_t written = 0;
        bool wants_input = false;  // all input is taken; else `out` is full
        std::optional<std::string> error;
    };

    // Inflates what it can of the input into [out, out + room). What this
    // reader wrote before must lie just before `out`: the body grows in one
    // piece, and a member's matches copy from its earlier bytes there.
    Inflated Inflate(char* out, std::size_t room);

    // Called at the end of the body: an error when it stopped inside a member.
    std::optional<std::string> Finish() const;

private:
    // Where a member's reading stands: its header field by field, as zlib
    // reads a gzip header, the deflate data, then the trailer.
    enum class Part {
        kNone,  // between members
        kMagic,
        kMethodAndFlags,
        kTimeAndSystem,
        kExtraLength,
        kExtra,
        kName,
        kComment,
        kHeaderCrc,
        kData,
        kTrailerCrc,
        kTrailerSize,
    };

    // Reads header bytes from the input; false when the header is bad
    // (`error` says how) or the input ran out (`error` stays empty).
    bool ReadHeader(std::optional<std::string>& error);
    // Takes bytes of a fixed-size field into field_; true once it is whole.
    bool TakeField(std::size_t size);
    void Skip(std::size_t taken);

    deflate::Inflater inflater_;
    const std::uint8_t* next_in_ = nullptr;
    std::size_t avail_in_ = 0;
    Part part_ = Part::kNone;
    unsigned flags_ = 0;          // the header's FLG byte
    std::uint8_t field_[6] = {};  // the bytes of the field being read
    std::size_t field_size_ = 0;
    std::size_t extra_left_ = 0;    // bytes of the extra field still to skip
    std::uint32_t header_crc_ = 0;  // of the header's bytes so far
    std::uint32_t data_crc_ = 0;    // of the member's inflated bytes
    std::uint32_t data_size_ = 0;   // their count, modulo 2^32
};

}  // namespace pelmora::rates::transport
