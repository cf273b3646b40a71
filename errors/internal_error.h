// SPDX-License-Identifier: MIT
// Exceptions that are no lack of memory are bugs: how one ends a query (an
// internal-error line, or an abort where bugs are hunted) and crosses no C code.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace pelmora::errors {

// Builds made to find bugs (sanitizers, fuzzing) let a bug end the process
// with an abort, where the test suites and the fuzzers see it; a release
// reports it as the query's failure.
#ifdef PELMORA_BUGS_ABORT
inline constexpr bool kBugsAbort = true;
#else
inline constexpr bool kBugsAbort = false;
#endif

// The cause for the error line: "internal error: " and the exception's
// text, its control bytes escaped.
std::string InternalError(std::string_view what);

// Runs `work`, the whole of a query; an exception that escapes it is a bug:
// returns what `on_bug(cause)` returns for it, with the cause worded by
// InternalError. Where bugs abort, nothing is caught.
template <class Work, class OnBug>
auto UnlessBug(Work&& work, OnBug&& on_bug) -> decltype(work()) {
    if constexpr (kBugsAbort) {
        return std::forward<Work>(work)();
    } else {
        try {
            return std::forward<Work>(work)();
        } catch (const std::exception& bug) {
            return std::forward<OnBug>(on_bug)(InternalError(bug.what()));
        }
    }
}

// For work done inside a C library's callback (libcurl's, OpenSSL's), which
// nothing may be thrown through: an exception is held here, the callback
// returns its failure value, and Rethrow throws it again once the library
// has returned. Where bugs abort, the exception ends the process at once.
class HeldException {
public:
    template <class Work, class Failed>
    auto Catch(Work&& work, Failed failed) noexcept -> decltype(work()) {
        if constexpr (kBugsAbort) {
            return std::forward<Work>(work)();  // escapes noexcept: std::terminate
        } else {
            try {
                return std::forward<Work>(work)();
            } catch (...) {
                held_ = std::current_exception();
                return failed;
            }
        }
    }

    // Throws what Catch held, if anything, and forgets it.
    void Rethrow() {
        if (held_) std::rethrow_exception(std::exchange(held_, nullptr));
    }

private:
    std::exception_ptr held_;
};

}  // namespace pelmora::errors
