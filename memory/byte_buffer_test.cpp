// SPDX-License-Identifier: MIT
// Tests of the growing buffers: contents kept across growth from small to
// mapped runs, refusal without loss, moves, and the typed array on top.
#include "memory/byte_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "memory/pod_array.h"

namespace pelmora::memory {
namespace {

// Since 7 and 26 share no factor, the letters run through all 26 before repeating, so bytes lost
// or shifted by a growth show unless the shift is a multiple of 26.
std::string Pattern(std::size_t size) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i * 7 % 26);
    return text;
}

TEST(ByteBufferTest, KeepsEveryByteWhileGrowingFromSmallToLarge) {
    const std::string text = Pattern(5 << 20);
    ByteBuffer buffer;
    // Steps of 1, 4, 13, 40 and so on land on uneven offsets and cross from realloc to mapped runs
    // on Linux; substr cuts the last piece to what is left.
    for (std::size_t at = 0, step = 1; at < text.size(); at += step, step = step * 3 + 1) {
        ASSERT_TRUE(buffer.Append(std::string_view(text).substr(at, step)));
    }
    EXPECT_EQ(buffer.view(), text);
    EXPECT_GE(buffer.capacity(), buffer.size());
}

TEST(ByteBufferTest, GrowsStepByStepFarBeyondItsFirstMapping) {
    ByteBuffer buffer;
    for (int step = 0; step < 64; ++step) {
        ASSERT_TRUE(buffer.Reserve(1 << 20)) << "step " << step;
        // end() is asked for anew after each Reserve, because growing may move the run.
        std::memset(buffer.end(), 'a' + step % 26, 1 << 20);
        buffer.Commit(1 << 20);
    }
    EXPECT_EQ(buffer.size(), 64u << 20);
    // Step 63 filled the last MiB with 'a' + 11, that is 'l'.
    EXPECT_EQ(buffer.data()[(63u << 20) + 5], 'a' + 63 % 26);
}

TEST(ByteBufferTest, WritingIntoTheRoomThenCommitting) {
    ByteBuffer buffer;
    ASSERT_TRUE(buffer.Append("ab"));
    // Room is counted from the end, so this needs 100002 bytes, beyond the 4096 that the first
    // Append reserved.
    ASSERT_TRUE(buffer.Reserve(100000));
    ASSERT_GE(buffer.room(), 100000u);
    buffer.end()[0] = 'c';
    buffer.Commit(1);
    EXPECT_EQ(buffer.view(), "abc");
    buffer.Truncate(1);
    EXPECT_EQ(buffer.view(), "a");
    // Truncate takes the smaller of 5 and the current size 1, so it cannot bring dropped bytes
    // back.
    buffer.Truncate(5);
    EXPECT_EQ(buffer.view(), "a");
}

TEST(ByteBufferTest, RefusedMemoryLeavesTheContents) {
    ByteBuffer buffer;
    ASSERT_TRUE(buffer.Append("kept"));
    // With 4 bytes held, both requests exceed the limit of max / 2 - 4 and are refused before any
    // allocation; unchecked, 4 + max would wrap to 3.
    EXPECT_FALSE(buffer.Reserve(std::numeric_limits<std::size_t>::max() / 2));
    EXPECT_FALSE(buffer.Reserve(std::numeric_limits<std::size_t>::max()));
    EXPECT_EQ(buffer.view(), "kept");
}

TEST(ByteBufferTest, MovingHandsOverTheBytesWithoutCopying) {
    ByteBuffer first;
    ASSERT_TRUE(first.Append(Pattern(1 << 20)));
    const char* bytes = first.data();
    ByteBuffer second(std::move(first));
    EXPECT_EQ(second.data(), bytes);
    EXPECT_EQ(first.size(), 0u);  // NOLINT(bugprone-use-after-move,clang-analyzer-cplusplus.Move): what a move leaves
    ByteBuffer third;
    // Gives the move assignment an earlier run to release.
    ASSERT_TRUE(third.Append("old"));
    third = std::move(second);
    EXPECT_EQ(third.data(), bytes);
    EXPECT_EQ(third.view(), Pattern(1 << 20));
}

TEST(PodArrayTest, PushesIndexesAndTruncates) {
    struct Pair {
        std::uint32_t a;
        std::uint32_t b;
    };
    PodArray<Pair> pairs;
    // At 8 bytes a pair, the first 4096 bytes hold 512 pairs; the 513th push has to grow through
    // Append.
    for (std::uint32_t i = 0; i < 100000; ++i) ASSERT_TRUE(pairs.PushBack({i, 2 * i}));
    ASSERT_EQ(pairs.size(), 100000u);
    EXPECT_EQ(pairs[99999].b, 199998u);
    pairs[5].a = 7;
    EXPECT_EQ(pairs.span()[5].a, 7u);
    pairs.Truncate(3);
    EXPECT_EQ(pairs.size(), 3u);
    EXPECT_FALSE(pairs.empty());
    pairs.Truncate(0);
    EXPECT_TRUE(pairs.empty());
}

}  // namespace
}  // namespace pelmora::memory
