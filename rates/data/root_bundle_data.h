// SPDX-License-Identifier: MIT
// The root bundle as the build deflated it (zlib format) and its size once
// inflated: written by embed_bundle.py, read by root_bundle.cpp alone.
#pragma once

#include <cstddef>

namespace pelmora::rates::data {

extern const std::size_t kBundleSize;
extern const unsigned char kBundleDeflated[];
extern const std::size_t kBundleDeflatedSize;

}  // namespace pelmora::rates::data
