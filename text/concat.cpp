// SPDX-License-Identifier: MIT
// One string made of several pieces in one allocation: the messages built
// from many parts stay small in code where they are written.
#include "text/concat.h"

namespace pelmora::text {

std::string Concat(std::initializer_list<std::string_view> pieces) {
    std::size_t size = 0;
    for (const std::string_view piece : pieces) size += piece.size();
    std::string joined;
    joined.reserve(size);
    for (const std::string_view piece : pieces) joined.append(piece);
    return joined;
}

}  // namespace pelmora::text
