// SPDX-License-Identifier: MIT
// Tests of how a bug ends a query: the internal-error cause in a release, an
// abort where bugs are hunted, and exceptions held across C callbacks.
#include "errors/internal_error.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace pelmora::errors {
namespace {

std::optional<std::string> Query(bool fails) {
    return UnlessBug(
        [&]() -> std::optional<std::string> {
            if (fails) static_cast<void>(std::string("abc").substr(5));  // out_of_range
            return std::nullopt;
        },
        [](std::string cause) { return std::optional<std::string>(std::move(cause)); });
}

TEST(InternalErrorTest, NamesTheExceptionsTextEscaped) {
    EXPECT_EQ(InternalError("bad index"), "internal error: bad index");
    EXPECT_EQ(InternalError("a\nb\x1b"), "internal error: a\\nb\\x1b");
}

TEST(UnlessBugTest, ABugBecomesTheInternalErrorOrAborts) {
    EXPECT_EQ(Query(false), std::nullopt);
    if constexpr (kBugsAbort) {
        EXPECT_THROW(Query(true), std::out_of_range) << "left to end the process";
    } else {
        const std::optional<std::string> cause = Query(true);
        ASSERT_TRUE(cause);
        EXPECT_TRUE(cause->starts_with("internal error: basic_string::substr")) << *cause;
    }
}

// What a callback would return to its C library, and what reaches the
// caller once the library has returned.
TEST(HeldExceptionTest, HoldsUntilRethrown) {
    HeldException held;
    EXPECT_EQ(held.Catch([] { return 7; }, 0), 7);
    EXPECT_NO_THROW(held.Rethrow());
    if constexpr (kBugsAbort) {
        EXPECT_DEATH(held.Catch([]() -> int { throw std::logic_error("in a callback"); }, 0), "in a callback");
    } else {
        EXPECT_EQ(held.Catch([]() -> int { throw std::logic_error("in a callback"); }, 0), 0);
        EXPECT_THROW(held.Rethrow(), std::logic_error);
        EXPECT_NO_THROW(held.Rethrow()) << "thrown once";
    }
}

}  // namespace
}  // namespace pelmora::errors
