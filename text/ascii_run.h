// SPDX-License-Identifier: MIT
// Finding where a run of ASCII from the space up ends, or the next copy of one
// byte, many bytes at a time (SSE2 or NEON, else words): JSON strings, widths.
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
// word-wise scans need to name the first marked byte from the lowest one.
inline constexpr bool kWordsInMemoryOrder = std::endian::native == std::endian::little;

inline bool EndsRun(char c, AsciiRunStops stops) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b >= 0x80 || c == stops.first || c == stops.second;
}

// The first index from i on whose byte `marked` accepts, or s.size().
template <class Marked>
[[gnu::always_inline]] inline std::size_t ByteWiseFirst(std::string_view s, std::size_t i, Marked marked) {
    while (i < s.size() && !marked(s[i])) ++i;
    return i;
}

using Word = std::uint64_t;
inline constexpr Word kOnes = 0x0101010101010101;

// The high bit of every zero byte of `word`, and perhaps of bytes above the
// lowest zero one: a borrow only marks bytes above one marked rightly.
inline Word ZeroBytes(Word word) { return (word - kOnes) & ~word & (kOnes * 0x80); }
inline Word EveryByte(char c) { return kOnes * static_cast<Word>(static_cast<unsigned char>(c)); }

// The high bit of every byte of `word` that ends a run (the lowest one right).
inline Word WordStops(Word word, AsciiRunStops stops) {
    const Word below_space = (word - kOnes * 0x20) & ~word;
    return (word | below_space | ZeroBytes(word ^ EveryByte(stops.first)) | ZeroBytes(word ^ EveryByte(stops.second))) &
           (kOnes * 0x80);
}

// The first index from i on whose byte `marks` marks, within the blocks of
// kBytes bytes at i, i + kBytes, ... up to s.size(), the last one
// overlapping bytes already passed, which hold no mark; at least one block's
// bytes must be left from i. `marks` reads the block at a pointer and gives
// kBitsPerByte bits per byte in memory order, nonzero where marked. Always
// inline, as the scans were before they shared it: a call costs more than
// the few bytes of a short text.
template <std::size_t kBytes, unsigned kBitsPerByte, class Marks>
[[gnu::always_inline]] inline std::size_t BlockWiseFirst(std::string_view s, std::size_t i, Marks marks) {
    for (; s.size() - i >= kBytes; i += kBytes) {
        const std::uint64_t found = marks(s.data() + i);
        if (found != 0) return i + static_cast<std::size_t>(std::countr_zero(found)) / kBitsPerByte;
    }
    if (i == s.size()) return i;
    const std::size_t last = s.size() - kBytes;
    const std::uint64_t found = marks(s.data() + last);
    return found == 0 ? s.size() : last + static_cast<std::size_t>(std::countr_zero(found)) / kBitsPerByte;
}

inline Word LoadWord(const char* at) {
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The portable scan: eight bytes a word where words are in memory order and
// a word's bytes are left, else byte by byte.
template <class MarkedByte, class WordMarks>
[[gnu::always_inline]] inline std::size_t WordWiseFirst(std::string_view s, std::size_t from, MarkedByte marked,
                                                        WordMarks marks) {
    if (!kWordsInMemoryOrder || s.size() - from < sizeof(Word)) return ByteWiseFirst(s, from, marked);
    return BlockWiseFirst<sizeof(Word), 8>(s, from, [marks](const char* at) { return marks(LoadWord(at)); });
}

}  // namespace ascii_run_detail

// Where the run that starts at s[from] (from <= s.size()) ends: the index of
// the first byte at or after `from` that is not part of it, or s.size().
// Eight bytes at a time in plain C++; the vector scan's fallback.
inline std::size_t AsciiRunEndPortable(std::string_view s, std::size_t from, AsciiRunStops stops) {
    using namespace ascii_run_detail;
    return WordWiseFirst(
        s, from, [stops](char c) { return EndsRun(c, stops); }, [stops](Word w) { return WordStops(w, stops); });
}

// The index of the first `byte` at or after s[from] (from <= s.size()), or
// s.size() when there is none. Eight bytes at a time in plain C++.
inline std::size_t FindBytePortable(std::string_view s, std::size_t from, char byte) {
    using namespace ascii_run_detail;
    return WordWiseFirst(
        s, from, [byte](char c) { return c == byte; }, [byte](Word w) { return ZeroBytes(w ^ EveryByte(byte)); });
}

#if PELMORA_ASCII_RUN_VECTOR

namespace ascii_run_detail {

inline constexpr std::size_t kVectorBytes = 16;

// One bit (SSE2) or four bits (NEON) per byte of the 16 at `at`, in memory
// order, set where the byte ends a run, or where it is `byte`.
#if defined(__SSE2__)
inline constexpr unsigned kBitsPerByte = 1;
inline std::uint64_t Marks(__m128i found) { return static_cast<std::uint32_t>(_mm_movemask_epi8(found)); }
inline std::uint64_t VectorStops(const char* at, AsciiRunStops stops) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    // As signed bytes, everything from 0x80 up is below the space too.
    const __m128i outside = _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20));
    const __m128i first = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(stops.first));
    const __m128i second = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(stops.second));
    return Marks(_mm_or_si128(outside, _mm_or_si128(first, second)));
}
inline std::uint64_t VectorBytes(const char* at, char byte) {
    return Marks(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), _mm_set1_epi8(byte)));
}
#else
inline constexpr unsigned kBitsPerByte = 4;
// Narrowing each 16-bit lane by four bits leaves four bits per byte.
inline std::uint64_t Marks(uint8x16_t found) {
    return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(found), 4)), 0);
}
inline std::uint64_t VectorStops(const char* at, AsciiRunStops stops) {
    const uint8x16_t bytes = vld1q_u8(reinterpret_cast<const std::uint8_t*>(at));
    // As signed bytes, everything from 0x80 up is below the space too.
    const uint8x16_t outside = vcltq_s8(vreinterpretq_s8_u8(bytes), vdupq_n_s8(0x20));
    const uint8x16_t first = vceqq_u8(bytes, vdupq_n_u8(static_cast<std::uint8_t>(stops.first)));
    const uint8x16_t second = vceqq_u8(bytes, vdupq_n_u8(static_cast<std::uint8_t>(stops.second)));
    return Marks(vorrq_u8(outside, vorrq_u8(first, second)));
}
inline std::uint64_t VectorBytes(const char* at, char byte) {
    return Marks(
        vceqq_u8(vld1q_u8(reinterpret_cast<const std::uint8_t*>(at)), vdupq_n_u8(static_cast<std::uint8_t>(byte))));
}
#endif

}  // namespace ascii_run_detail

// AsciiRunEndPortable, sixteen bytes at a time with the target's vectors.
inline std::size_t AsciiRunEndVector(std::string_view s, std::size_t from, AsciiRunStops stops) {
    using namespace ascii_run_detail;
    if (s.size() - from < kVectorBytes) return AsciiRunEndPortable(s, from, stops);
    return BlockWiseFirst<kVectorBytes, kBitsPerByte>(s, from,
                                                      [stops](const char* at) { return VectorStops(at, stops); });
}

// FindBytePortable, sixteen bytes at a time with the target's vectors.
inline std::size_t FindByteVector(std::string_view s, std::size_t from, char byte) {
    using namespace ascii_run_detail;
    if (s.size() - from < kVectorBytes) return FindBytePortable(s, from, byte);
    return BlockWiseFirst<kVectorBytes, kBitsPerByte>(s, from,
                                                      [byte](const char* at) { return VectorBytes(at, byte); });
}

#endif

// The scans this target runs.
#if PELMORA_ASCII_RUN_VECTOR
inline constexpr auto AsciiRunEnd = AsciiRunEndVector;
inline constexpr auto FindByte = FindByteVector;
#else
inline constexpr auto AsciiRunEnd = AsciiRunEndPortable;
inline constexpr auto FindByte = FindBytePortable;
#endif

// Whether `s` has 16 bytes at most, every one of them in a run: read as two
// overlapping words, or as its first, middle and last byte, with no loop. A
// word has a mark exactly when one of its bytes ends a run, whatever the
// order of its bytes (a borrow only marks above a true mark).
inline bool IsShortAsciiRun(std::string_view s, AsciiRunStops stops) {
    using namespace ascii_run_detail;
    const std::size_t n = s.size();
    const char* const p = s.data();
    if (n >= sizeof(Word)) {
        return n <= 2 * sizeof(Word) &&
               (WordStops(LoadWord(p), stops) | WordStops(LoadWord(p + n - sizeof(Word)), stops)) == 0;
    }
    if (n >= sizeof(std::uint32_t)) {
        std::uint32_t low, high;
        std::memcpy(&low, p, sizeof low);
        std::memcpy(&high, p + n - sizeof high, sizeof high);
        return WordStops(low | Word{high} << 32, stops) == 0;
    }
    return n == 0 || !(EndsRun(p[0], stops) || EndsRun(p[n / 2], stops) || EndsRun(p[n - 1], stops));
}

}  // namespace pelmora::text
