// SPDX-License-Identifier: MIT
// gzip decoding with zlib: each member is checked (header, CRC, length);
// members follow one another until the body ends.
#include "rates/gzip_reader.h"

#include <algorithm>
#include <limits>

namespace pelmora {
namespace {

// The largest window, plus 16: zlib then reads the gzip wrapper and checks
// each member's CRC and length.
constexpr int kGzipWindowBits = 16 + MAX_WBITS;

}  // namespace

GzipReader::GzipReader() : ready_(inflateInit2(&z_, kGzipWindowBits) == Z_OK) {}

GzipReader::~GzipReader() {
    if (ready_) inflateEnd(&z_);
}

void GzipReader::Input(std::string_view in) {
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z_.avail_in = static_cast<uInt>(in.size());
}

GzipReader::Inflated GzipReader::Inflate(char* out, std::size_t room) {
    Inflated result;
    for (;;) {
        if (!in_member_) {
            if (z_.avail_in == 0) {
                result.wants_input = true;
                return result;
            }
            inflateReset(&z_);
            in_member_ = true;
        }
        if (result.written == room) return result;
        const auto offered = static_cast<uInt>(
            std::min<std::size_t>(room - result.written, std::numeric_limits<uInt>::max()));
        z_.next_out = reinterpret_cast<Bytef*>(out + result.written);
        z_.avail_out = offered;
        const int ret = inflate(&z_, Z_NO_FLUSH);
        result.written += offered - z_.avail_out;
        if (ret == Z_STREAM_END) {
            in_member_ = false;
            continue;
        }
        if (ret == Z_MEM_ERROR) {
            result.out_of_memory = true;
            return result;
        }
        if (ret != Z_OK && ret != Z_BUF_ERROR) {
            result.error = std::string("invalid gzip data: ") + (z_.msg != nullptr ? z_.msg : "corrupt input");
            return result;
        }
        // Z_BUF_ERROR: no progress was possible, so all input is taken.
        if (ret == Z_BUF_ERROR || (z_.avail_in == 0 && z_.avail_out != 0)) {
            result.wants_input = true;
            return result;
        }
    }
}

std::optional<std::string> GzipReader::Finish() const {
    if (in_member_) return std::string("invalid gzip data: unexpected end of the compressed body");
    return std::nullopt;
}

}  // namespace pelmora
