// SPDX-License-Identifier: MIT
// Running out of memory as the tool reports it: the one wording of the cause,
// and the one place where a throw for lack of memory is caught.
#include "errors/out_of_memory.h"

namespace pelmora::errors {

std::string OutOfMemory(std::string_view doing) {
    std::string cause = "out of memory";
    if (!doing.empty()) cause.append(" ").append(doing);
    return cause;
}

}  // namespace pelmora::errors
