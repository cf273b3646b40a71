// SPDX-License-Identifier: MIT
// Bytes in one run of memory that grows at its end without copying what it
// holds, touched only where written; refused memory is an answer, not a throw.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

namespace pelmora::memory {

// On Linux the run is a mapping that grows by remapping, so a body of a
// gigabyte is never copied to grow; elsewhere it grows by realloc.
class ByteBuffer {
public:
    ByteBuffer() = default;
    ByteBuffer(ByteBuffer&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    ByteBuffer& operator=(ByteBuffer&& other) noexcept {
        ByteBuffer gone(std::move(*this));
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        return *this;
    }
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ~ByteBuffer();

    char* data() { return data_; }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    std::string_view view() const { return {data_, size_}; }

    // Makes room for at least `more` bytes after the end, asking for more
    // than that when it can so that growth stays rare. False when the system
    // refuses the memory; what the buffer holds stays as it was.
    bool Reserve(std::size_t more);

    // The room after the end: write into it, then Commit what was written.
    char* end() { return data_ + size_; }
    std::size_t room() const { return capacity_ - size_; }
    void Commit(std::size_t written) { size_ += written; }

    // Drops the bytes after the first `size`; the room stays.
    void Truncate(std::size_t size) { size_ = std::min(size, size_); }

    // Reserve and copy; false when the memory is refused.
    bool Append(std::string_view bytes);

private:
    bool Grow(std::size_t capacity);

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace pelmora::memory
