// SPDX-License-Identifier: MIT
// Inflates a gzip-coded reply body as it arrives, member after member,
// straight into the caller's memory. Bad or unfinished data is an error.
#pragma once

#include <zlib.h>

#include <cstddef>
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

    // False when zlib could not be set up (it found no memory).
    bool ready() const { return ready_; }

    // Hands over the next piece of compressed data. It must stay alive until
    // Inflate has asked for more.
    void Input(std::string_view in);

    struct Inflated {
        std::size_t written = 0;
        bool wants_input = false;  // all input is taken; else `out` is full
        bool out_of_memory = false;  // zlib found no memory for its window
        std::optional<std::string> error;
    };

    // Inflates what it can of the input into [out, out + room).
    Inflated Inflate(char* out, std::size_t room);

    // Called at the end of the body: an error when it stopped inside a member.
    std::optional<std::string> Finish() const;

private:
    z_stream z_{};
    bool ready_ = false;
    bool in_member_ = false;
};

}  // namespace pelmora
