// SPDX-License-Identifier: MIT
// Running out of memory as the tool reports it: the one wording of the cause,
// and the one place where a throw for lack of memory is caught.
#pragma once

#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace pelmora::errors {

// The cause for the error line: "out of memory", then what was being done
// when the memory was refused (e.g. "reading the reply body"), if named.
std::string OutOfMemory(std::string_view doing = {});

// Runs `work` and returns what it returns; should it throw because memory
// ran out (std::bad_alloc, or a container's std::length_error), returns what
// `out_of_memory()` returns instead. Any other exception is a bug and goes
// on up (internal_error.h).
template <class Work, class OnOutOfMemory>
auto UnlessOutOfMemory(Work&& work, OnOutOfMemory&& out_of_memory) -> decltype(work()) {
    try {
        return std::forward<Work>(work)();
    } catch (const std::bad_alloc&) {
        return std::forward<OnOutOfMemory>(out_of_memory)();
    } catch (const std::length_error&) {
        return std::forward<OnOutOfMemory>(out_of_memory)();
    }
}

}  // namespace pelmora::errors
