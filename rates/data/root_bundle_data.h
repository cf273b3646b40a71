// SPDX-License-Identifier: MIT
// The root bundle as the build deflated it (zlib format) and its size once
// inflated: written by embed_bundle.py, read by root_bundle.cpp alone.
#pragma once

#include <cstddef>

namespace pelmora::rates::data::root_bundle_data {

extern const std::size_t kSize;
extern const unsigned char kDeflated[];
extern const std::size_t kDeflatedSize;

}  // namespace pelmora::rates::data::root_bundle_data
