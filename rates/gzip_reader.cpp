// gzip decoding with zlib: each member is checked (header, CRC, length);
// members follow one another until the body ends.
#include "rates/gzip_reader.h"

#include <array>

#include "memory/huge_pages.h"

namespace pelmora {
namespace {

// The largest window, plus 16: zlib then reads the gzip wrapper and checks
// each member's CRC and length.
constexpr int kGzipWindowBits = 16 + MAX_WBITS;

}  // namespace

GzipReader::GzipReader() { inflateInit2(&z_, kGzipWindowBits); }

GzipReader::~GzipReader() { inflateEnd(&z_); }

std::optional<std::string> GzipReader::Feed(std::string_view in, std::string& out) {
    std::array<unsigned char, 64 * 1024> buffer;
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z_.avail_in = static_cast<uInt>(in.size());
    for (;;) {
        if (!in_member_) {
            if (z_.avail_in == 0) return std::nullopt;
            inflateReset(&z_);
            in_member_ = true;
        }
        z_.next_out = buffer.data();
        z_.avail_out = static_cast<uInt>(buffer.size());
        const int ret = inflate(&z_, Z_NO_FLUSH);
        AppendGrowing(out, std::string_view(reinterpret_cast<const char*>(buffer.data()),
                                            buffer.size() - z_.avail_out));
        if (ret == Z_STREAM_END) {
            in_member_ = false;
            continue;
        }
        if (ret == Z_BUF_ERROR || (ret == Z_OK && z_.avail_in == 0 && z_.avail_out != 0)) {
            return std::nullopt;  // everything consumed; more may come
        }
        if (ret != Z_OK) {
            return std::string("invalid gzip data: ") + (z_.msg != nullptr ? z_.msg : "corrupt input");
        }
    }
}

std::optional<std::string> GzipReader::Finish() const {
    if (in_member_) return std::string("invalid gzip data: unexpected end of the compressed body");
    return std::nullopt;
}

}  // namespace pelmora
