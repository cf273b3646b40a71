// SPDX-License-Identifier: MIT
// A growing array of plain values kept in a ByteBuffer: no element is made
// before it is written, and none is copied when the array grows.
#pragma once

#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

#include "memory/byte_buffer.h"

namespace pelmora::memory {

template <class T>
class PodArray {
    static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= alignof(std::max_align_t));

public:
    std::size_t size() const { return bytes_.size() / sizeof(T); }
    bool empty() const { return size() == 0; }

    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    std::span<const T> span() const { return {data(), size()}; }

    // False when the memory is refused; the array stays as it was. Into the
    // room there is by one move of a fixed size, with no call: the records
    // of a reply are pushed one by one.
    bool PushBack(const T& value) {
        if (bytes_.room() < sizeof(T)) {
            return bytes_.Append(std::string_view(reinterpret_cast<const char*>(&value), sizeof(T)));
        }
        std::memcpy(bytes_.end(), &value, sizeof(T));
        bytes_.Commit(sizeof(T));
        return true;
    }

    // Keeps the first `count` elements.
    void Truncate(std::size_t count) { bytes_.Truncate(count * sizeof(T)); }

private:
    T* data() { return reinterpret_cast<T*>(bytes_.data()); }
    const T* data() const { return reinterpret_cast<const T*>(bytes_.data()); }

    ByteBuffer bytes_;
};

}  // namespace pelmora::memory
