// SPDX-License-Identifier: MIT
// The root bundle as the build deflated it (raw deflate data), its size and
// CRC-32 once inflated: written by embed_bundle.py, read by root_bundle.cpp alone.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pelmora::rates::data {

extern const std::size_t kBundleSize;
extern const std::uint32_t kBundleCrc32;
extern const unsigned char kBundleDeflated[];
extern const std::size_t kBundleDeflatedSize;

}  // namespace pelmora::rates::data
