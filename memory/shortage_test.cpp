// SPDX-License-Identifier: MIT
// Tests of the out-of-memory cause: its wording, and which throws become it.
#include "memory/shortage.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelmora::memory {
namespace {

// Pins the wording of the cause, with and without a task, and that UnlessOutOfMemory passes on the
// work's value or, after a throw, the fallback's.
TEST(OutOfMemoryTest, NamesWhatWasBeingDone) {
    EXPECT_EQ(OutOfMemory(), "out of memory");
    EXPECT_EQ(OutOfMemory("reading the reply body"), "out of memory reading the reply body");
}

TEST(UnlessOutOfMemoryTest, EveryFormOfRunningOutGivesTheFallback) {
    const auto fallback = [] { return std::string("fallback"); };
    EXPECT_EQ(UnlessOutOfMemory([] { return std::string("done"); }, fallback), "done");
    // The return type is spelled out because a lambda that only throws deduces void, and the call
    // takes its type from the work.
    EXPECT_EQ(UnlessOutOfMemory([]() -> std::string { throw std::bad_alloc(); }, fallback), "fallback");
    EXPECT_EQ(UnlessOutOfMemory(
                  [] {
                      std::vector<char> huge;
                      // One element above max_size() is refused before any allocation is tried.
                      huge.reserve(huge.max_size() + 1);  // length_error
                      return std::string("reserved");
                  },
                  fallback),
              "fallback");
}

}  // namespace
}  // namespace pelmora::memory
