// SPDX-License-Identifier: MIT
// Tests of the out-of-memory cause: its wording, and which throws become it.
#include "errors/out_of_memory.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelmora::errors {
namespace {

TEST(OutOfMemoryTest, NamesWhatWasBeingDone) {
    EXPECT_EQ(OutOfMemory(), "out of memory");
    EXPECT_EQ(OutOfMemory("reading the reply body"), "out of memory reading the reply body");
}

TEST(UnlessOutOfMemoryTest, EveryFormOfRunningOutGivesTheFallback) {
    const auto fallback = [] { return std::string("fallback"); };
    EXPECT_EQ(UnlessOutOfMemory([] { return std::string("done"); }, fallback), "done");
    EXPECT_EQ(UnlessOutOfMemory([]() -> std::string { throw std::bad_alloc(); }, fallback), "fallback");
    EXPECT_EQ(UnlessOutOfMemory(
                  [] {
                      std::vector<char> huge;
                      huge.reserve(huge.max_size() + 1);  // length_error
                      return std::string("reserved");
                  },
                  fallback),
              "fallback");
}

// A logic error is no lack of memory: it is not caught here.
TEST(UnlessOutOfMemoryTest, OtherExceptionsGoOnUp) {
    const auto fallback = [] { return std::string("fallback"); };
    EXPECT_THROW(UnlessOutOfMemory([] { return std::string("abc").substr(5); }, fallback), std::out_of_range);
    EXPECT_THROW(UnlessOutOfMemory([]() -> std::string { throw std::runtime_error("x"); }, fallback),
                 std::runtime_error);
}

}  // namespace
}  // namespace pelmora::errors
