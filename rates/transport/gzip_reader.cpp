// SPDX-License-Identifier: MIT
// gzip decoding: each member's header and trailer (CRC, length) read here, its
// deflate data inflated by deflate::Inflater; members follow one another until the body ends.
#include "rates/transport/gzip_reader.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>

namespace pelmora::rates::transport {
namespace {

// The header's method byte for deflate, the one method gzip has (RFC 1952).
constexpr unsigned kDeflateMethod = 8;

// The header's flags (RFC 1952).
constexpr unsigned kHeaderCrcFlag = 0x02;
constexpr unsigned kExtraFlag = 0x04;
constexpr unsigned kNameFlag = 0x08;
constexpr unsigned kCommentFlag = 0x10;
constexpr unsigned kReservedFlags = 0xE0;

std::uint32_t LittleEndian(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;) value = (value << 8) | bytes[i];
    return value;
}

// libdeflate_crc32 starts a new CRC when given no bytes to point at, as an
// empty piece of input may be: no bytes leave the CRC as it was.
std::uint32_t Crc32(std::uint32_t crc, const void* bytes, std::size_t size) {
    return size == 0 ? crc : libdeflate_crc32(crc, bytes, size);
}

}  // namespace

GzipReader::GzipReader() = default;

GzipReader::~GzipReader() = default;

void GzipReader::Input(std::string_view in) {
    next_in_ = reinterpret_cast<const std::uint8_t*>(in.data());
    avail_in_ = in.size();
}

void GzipReader::Skip(std::size_t taken) {
    next_in_ += taken;
    avail_in_ -= taken;
}

bool GzipReader::TakeField(std::size_t size) {
    const std::size_t taken = std::min<std::size_t>(size - field_size_, avail_in_);
    if (taken == 0) return false;  // an empty piece may come without bytes to point at
    std::memcpy(field_ + field_size_, next_in_, taken);
    field_size_ += taken;
    Skip(taken);
    if (field_size_ < size) return false;
    field_size_ = 0;
    return true;
}

// The fields in zlib's order, each checked once it is whole, as zlib does.
bool GzipReader::ReadHeader(std::optional<std::string>& error) {
    for (;;) {
        switch (part_) {
            case Part::kMagic:
                if (!TakeField(2)) return false;
                if (field_[0] != 0x1F || field_[1] != 0x8B) {
                    error = "incorrect header check";
                    return false;
                }
                header_crc_ = Crc32(0, field_, 2);
                part_ = Part::kMethodAndFlags;
                break;
            case Part::kMethodAndFlags:
                if (!TakeField(2)) return false;
                if (field_[0] != kDeflateMethod) {
                    error = "unknown compression method";
                    return false;
                }
                flags_ = field_[1];
                if ((flags_ & kReservedFlags) != 0) {
                    error = "unknown header flags set";
                    return false;
                }
                header_crc_ = Crc32(header_crc_, field_, 2);
                part_ = Part::kTimeAndSystem;
                break;
            case Part::kTimeAndSystem:
                if (!TakeField(6)) return false;
                header_crc_ = Crc32(header_crc_, field_, 6);
                part_ = (flags_ & kExtraFlag) != 0 ? Part::kExtraLength : Part::kName;
                break;
            case Part::kExtraLength:
                if (!TakeField(2)) return false;
                header_crc_ = Crc32(header_crc_, field_, 2);
                extra_left_ = LittleEndian(field_, 2);
                part_ = Part::kExtra;
                break;
            case Part::kExtra: {
                const std::size_t taken = std::min<std::size_t>(extra_left_, avail_in_);
                header_crc_ = Crc32(header_crc_, next_in_, taken);
                Skip(taken);
                extra_left_ -= taken;
                if (extra_left_ > 0) return false;
                part_ = Part::kName;
                break;
            }
            case Part::kName:
            case Part::kComment: {
                const bool name = part_ == Part::kName;
                if ((flags_ & (name ? kNameFlag : kCommentFlag)) != 0) {
                    if (avail_in_ == 0) return false;
                    // Up to and with the zero byte that ends it.
                    const void* zero = std::memchr(next_in_, 0, avail_in_);
                    const std::size_t taken =
                        zero == nullptr
                            ? avail_in_
                            : static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - next_in_) + 1;
                    header_crc_ = Crc32(header_crc_, next_in_, taken);
                    Skip(taken);
                    if (zero == nullptr) return false;
                }
                part_ = name ? Part::kComment : Part::kHeaderCrc;
                break;
            }
            case Part::kHeaderCrc:
                if ((flags_ & kHeaderCrcFlag) != 0) {
                    if (!TakeField(2)) return false;
                    if (LittleEndian(field_, 2) != (header_crc_ & 0xFFFF)) {
                        error = "header crc mismatch";
                        return false;
                    }
                }
                inflater_.Reset();
                data_crc_ = 0;
                data_size_ = 0;
                part_ = Part::kData;
                return true;
            default: return true;
        }
    }
}

GzipReader::Inflated GzipReader::Inflate(char* out, std::size_t room) {
    Inflated result;
    const auto fail = [&result](std::string_view why) {
        result.error = "invalid gzip data: " + std::string(why);
        return result;
    };
    for (;;) {
        if (part_ == Part::kNone) {
            if (avail_in_ == 0) {
                result.wants_input = true;
                return result;
            }
            part_ = Part::kMagic;
        }
        if (part_ == Part::kTrailerCrc || part_ == Part::kTrailerSize) {
            // Read as zlib reads it, whether or not room is left: the check
            // first, as soon as its four bytes are there, then the length.
            if (!TakeField(4)) {
                // zlib asks for more only where it had room to fill.
                result.wants_input = result.written < room;
                return result;
            }
            if (part_ == Part::kTrailerCrc) {
                if (LittleEndian(field_, 4) != data_crc_) return fail("incorrect data check");
                part_ = Part::kTrailerSize;
                continue;
            }
            if (LittleEndian(field_, 4) != data_size_) return fail("incorrect length check");
            part_ = Part::kNone;
            continue;
        }
        if (result.written == room) return result;
        if (part_ != Part::kData) {
            std::optional<std::string> error;
            if (!ReadHeader(error)) {
                if (error) return fail(*error);
                result.wants_input = true;
                return result;
            }
        }
        char* const from = out + result.written;
        const std::size_t offered = room - result.written;
        const deflate::Inflater::Step step = inflater_.Inflate(next_in_, avail_in_, from, offered);
        Skip(step.taken);
        data_crc_ = Crc32(data_crc_, from, step.written);
        data_size_ += static_cast<std::uint32_t>(step.written);
        result.written += step.written;
        if (step.status == deflate::Inflater::Status::kStreamEnd) {
            part_ = Part::kTrailerCrc;
            continue;
        }
        if (step.status == deflate::Inflater::Status::kError) return fail(step.error);
        // As zlib's inflate would answer: more input is wanted when a call
        // got nowhere, or took all input and left room.
        if ((step.taken == 0 && step.written == 0) || (avail_in_ == 0 && step.written < offered)) {
            result.wants_input = true;
            return result;
        }
    }
}

std::optional<std::string> GzipReader::Finish() const {
    if (part_ != Part::kNone) return std::string("invalid gzip data: unexpected end of the compressed body");
    return std::nullopt;
}

}  // namespace pelmora::rates::transport
