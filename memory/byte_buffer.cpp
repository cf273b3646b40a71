// SPDX-License-Identifier: MIT
// Bytes in one run of memory that grows at its end without copying what it
// holds, touched only where written; refused memory is an answer, not a throw.
#include "memory/byte_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace pelmora::memory {
namespace {

// Below this a run is an ordinary small allocation that is cheap to copy.
constexpr std::size_t kSmallRun = 64 * 1024;

#ifdef __linux__
std::size_t PageSize() {
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return page;
}
#endif

}  // namespace

ByteBuffer::~ByteBuffer() {
    if (data_ == nullptr) return;
#ifdef __linux__
    if (capacity_ >= kSmallRun) {
        ::munmap(data_, capacity_);
        return;
    }
#endif
    std::free(data_);
}

// Moves the run to `capacity` bytes: a new mapping or a remapping for a
// large run (the kernel moves page tables, not bytes), realloc otherwise.
bool ByteBuffer::Grow(std::size_t capacity) {
#ifdef __linux__
    if (capacity >= kSmallRun) {
        capacity = (capacity + PageSize() - 1) / PageSize() * PageSize();
        void* grown;
        if (capacity_ >= kSmallRun) {
            grown = ::mremap(data_, capacity_, capacity, MREMAP_MAYMOVE);
        } else {
            grown = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (grown == MAP_FAILED) return false;
            // Ordinary pages, not advised onto huge ones: where the kernel
            // has handed free memory back to a hypervisor, making a huge page
            // anew costs far more than the faults it saves (bench/README.md).
            if (size_ > 0) std::memcpy(grown, data_, size_);
            std::free(data_);
        }
        if (grown == MAP_FAILED) return false;
        data_ = static_cast<char*>(grown);
        capacity_ = capacity;
        return true;
    }
#endif
    void* grown = std::realloc(data_, capacity);
    if (grown == nullptr) return false;
    data_ = static_cast<char*>(grown);
    capacity_ = capacity;
    return true;
}

bool ByteBuffer::Reserve(std::size_t more) {
    if (more <= room()) return true;
    if (more > std::numeric_limits<std::size_t>::max() / 2 - size_) return false;
    const std::size_t needed = size_ + more;
    // Doubling costs no copying here; when the system cannot give that much,
    // what is needed may still fit.
    const std::size_t generous = std::max({needed, 2 * capacity_, std::size_t{4096}});
    return Grow(generous) || (generous != needed && Grow(needed));
}

bool ByteBuffer::Append(std::string_view bytes) {
    if (!Reserve(bytes.size())) return false;
    if (!bytes.empty()) std::memcpy(end(), bytes.data(), bytes.size());
    Commit(bytes.size());
    return true;
}

}  // namespace pelmora::memory
