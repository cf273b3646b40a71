// Inflates a gzip-coded reply body as it arrives, member after member.
// Bad data or data that ends inside a member is reported as an error.
#pragma once

#include <zlib.h>

#include <optional>
#include <string>
#include <string_view>

namespace pelmora {

class GzipReader {
public:
    GzipReader();
    GzipReader(const GzipReader&) = delete;
    GzipReader& operator=(const GzipReader&) = delete;
    ~GzipReader();

    // Appends what `in` inflates to to `out`; returns an error message when
    // the data is not valid gzip.
    std::optional<std::string> Feed(std::string_view in, std::string& out);
    // Called at the end of the body: an error when it stopped inside a member.
    std::optional<std::string> Finish() const;

private:
    z_stream z_{};
    bool in_member_ = false;
};

}  // namespace pelmora
