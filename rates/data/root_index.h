// SPDX-License-Identifier: MIT
// The subject-hash index of the compiled-in root bundle, made at build time:
// for each usable certificate, its subject-name hash and where its block lies.
#pragma once

#include <cstdint>
#include <span>

namespace pelmora::rates::data {

struct RootIndexEntry {
    // X509_NAME_hash_ex of the subject: the name hash of hashed certificate
    // directories.
    std::uint32_t subject_hash;
    // The PEM block in RootBundle(), from its BEGIN line through the line end
    // of its END line.
    std::uint32_t offset;
    std::uint32_t size;
};

// Sorted by subject hash, then offset. Blocks that are no usable certificate
// are left out, byte-identical certificates are listed once.
std::span<const RootIndexEntry> RootIndex();

}  // namespace pelmora::rates::data
