// SPDX-License-Identifier: MIT
// Finding where a run of ASCII from the space up ends, many bytes at a time:
// the fast path of JSON strings and of display width. SSE2 or NEON, else words.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#define PELMORA_ASCII_RUN_VECTOR 1
#elif defined(__aarch64__) && defined(__ARM_NEON)
#include <arm_neon.h>
#define PELMORA_ASCII_RUN_VECTOR 1
#else
#define PELMORA_ASCII_RUN_VECTOR 0
#endif

namespace pelmora::text {

// The bytes a run is made of: 0x20 to 0x7F, less two that the caller names
// (the same one twice to leave out only one). A run ends at a control byte,
// at a byte of 0x80 and up, or at either stop byte.
struct AsciiRunStops {
    char first;
    char second;
};

namespace ascii_run_detail {

// Whether the bytes' order in a word is the order in memory, which the
// word-wise scan needs to name the first stop byte from the lowest one.
inline constexpr bool kWordsInMemoryOrder = std::endian::native == std::endian::little;

inline std::size_t ByteWiseEnd(std::string_view s, std::size_t i, AsciiRunStops stops) {
    for (; i < s.size(); ++i) {
        const char c = s[i];
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b >= 0x80 || c == stops.first || c == stops.second) return i;
    }
    return i;
}

using Word = std::uint64_t;

// The high bit of every byte of `word` that ends a run. A borrow can only
// mark bytes above one that is marked rightly, so the lowest mark is right.
inline Word WordStops(Word word, AsciiRunStops stops) {
    constexpr Word kOnes = 0x0101010101010101;
    constexpr Word kHighs = kOnes * 0x80;
    const auto zero_bytes = [](Word w) -> Word { return (w - kOnes) & ~w; };
    const auto every_byte = [](char c) -> Word { return kOnes * static_cast<Word>(static_cast<unsigned char>(c)); };
    const Word below_space = (word - kOnes * 0x20) & ~word;
    const Word first = zero_bytes(word ^ every_byte(stops.first));
    const Word second = zero_bytes(word ^ every_byte(stops.second));
    return (word | below_space | first | second) & kHighs;
}

// The end of the run from s[i] within the words at i, i + sizeof(Word), ...
// up to s.size(), the last one overlapping bytes already passed, which end
// nothing; at least one word's bytes must be left from i.
inline std::size_t WordWiseEnd(std::string_view s, std::size_t i, AsciiRunStops stops) {
    constexpr std::size_t kBytes = sizeof(Word);
    const auto stops_at = [&](std::size_t at) {
        Word word;
        std::memcpy(&word, s.data() + at, kBytes);
        return WordStops(word, stops);
    };
    for (; s.size() - i >= kBytes; i += kBytes) {
        const Word found = stops_at(i);
        if (found != 0) return i + static_cast<std::size_t>(std::countr_zero(found)) / 8;
    }
    if (i == s.size()) return i;
    const std::size_t last = s.size() - kBytes;
    const Word found = stops_at(last);
    return found == 0 ? s.size() : last + static_cast<std::size_t>(std::countr_zero(found)) / 8;
}

}  // namespace ascii_run_detail

// Where the run that starts at s[from] (from <= s.size()) ends: the index of
// the first byte at or after `from` that is not part of it, or s.size().
// Eight bytes at a time in plain C++; the vector scan's fallback.
inline std::size_t AsciiRunEndPortable(std::string_view s, std::size_t from, AsciiRunStops stops) {
    using namespace ascii_run_detail;
    if (!kWordsInMemoryOrder || s.size() - from < sizeof(Word)) return ByteWiseEnd(s, from, stops);
    return WordWiseEnd(s, from, stops);
}

#if PELMORA_ASCII_RUN_VECTOR

namespace ascii_run_detail {

// One bit (SSE2) or four bits (NEON) per byte of the 16 at `at`, in memory
// order, set where the byte ends a run.
#if defined(__SSE2__)
inline constexpr unsigned kBitsPerByte = 1;
inline std::uint64_t VectorStops(const char* at, AsciiRunStops stops) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    // As signed bytes, everything from 0x80 up is below the space too.
    const __m128i outside = _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20));
    const __m128i first = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(stops.first));
    const __m128i second = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(stops.second));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(outside, _mm_or_si128(first, second))));
}
#else
inline constexpr unsigned kBitsPerByte = 4;
inline std::uint64_t VectorStops(const char* at, AsciiRunStops stops) {
    const uint8x16_t bytes = vld1q_u8(reinterpret_cast<const std::uint8_t*>(at));
    // As signed bytes, everything from 0x80 up is below the space too.
    const uint8x16_t outside = vcltq_s8(vreinterpretq_s8_u8(bytes), vdupq_n_s8(0x20));
    const uint8x16_t first = vceqq_u8(bytes, vdupq_n_u8(static_cast<std::uint8_t>(stops.first)));
    const uint8x16_t second = vceqq_u8(bytes, vdupq_n_u8(static_cast<std::uint8_t>(stops.second)));
    const uint8x16_t found = vorrq_u8(outside, vorrq_u8(first, second));
    // Narrowing each 16-bit lane by four bits leaves four bits per byte.
    const uint8x8_t nibbles = vshrn_n_u16(vreinterpretq_u16_u8(found), 4);
    return vget_lane_u64(vreinterpret_u64_u8(nibbles), 0);
}
#endif

}  // namespace ascii_run_detail

// AsciiRunEndPortable, sixteen bytes at a time with the target's vectors.
inline std::size_t AsciiRunEndVector(std::string_view s, std::size_t from, AsciiRunStops stops) {
    using namespace ascii_run_detail;
    constexpr std::size_t kVector = 16;
    std::size_t i = from;
    if (s.size() - i < kVector) return AsciiRunEndPortable(s, i, stops);
    for (; s.size() - i >= kVector; i += kVector) {
        const std::uint64_t found = VectorStops(s.data() + i, stops);
        if (found != 0) return i + static_cast<std::size_t>(std::countr_zero(found)) / kBitsPerByte;
    }
    if (i == s.size()) return i;
    // The last vector overlaps bytes already passed, which end nothing.
    const std::size_t last = s.size() - kVector;
    const std::uint64_t found = VectorStops(s.data() + last, stops);
    return found == 0 ? s.size() : last + static_cast<std::size_t>(std::countr_zero(found)) / kBitsPerByte;
}

#endif

// The scan this target runs.
inline std::size_t AsciiRunEnd(std::string_view s, std::size_t from, AsciiRunStops stops) {
#if PELMORA_ASCII_RUN_VECTOR
    return AsciiRunEndVector(s, from, stops);
#else
    return AsciiRunEndPortable(s, from, stops);
#endif
}

}  // namespace pelmora::text
