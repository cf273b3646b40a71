// Huge-page advice for the few very large buffers a big reply needs: one
// fault per 2 MiB instead of per 4 KiB is most of what touching them costs.
#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelmora {

// Asks the kernel to back the whole 2 MiB blocks inside [data, data + size)
// with huge pages. Only a hint: call it before the memory is first written;
// it does nothing where the platform has no such advice.
inline void AdviseHugePages(const void* data, std::size_t size) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHugePage = std::uintptr_t{1} << 21;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (start + size) & ~(kHugePage - 1);
    if (begin < end) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

// Moves `text` into a new buffer with room for `capacity` bytes, advised
// before the text so far is copied into it.
inline void ReserveAdvised(std::string& text, std::size_t capacity) {
    std::string grown;
    grown.reserve(capacity);
    AdviseHugePages(grown.data(), grown.capacity());
    grown.append(text);
    text.swap(grown);
}

// Appends `piece` to `text`, doubling its room as std::string would.
inline void AppendGrowing(std::string& text, std::string_view piece) {
    if (piece.size() > text.capacity() - text.size()) {
        ReserveAdvised(text, std::max(text.size() + piece.size(), 2 * text.capacity()));
    }
    text.append(piece);
}

}  // namespace pelmora
