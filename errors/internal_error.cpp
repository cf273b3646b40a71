// SPDX-License-Identifier: MIT
// Exceptions that are no lack of memory are bugs: how one ends a query (an
// internal-error line, or an abort where bugs are hunted) and crosses no C code.
#include "errors/internal_error.h"

#include "text/quote.h"

namespace pelmora::errors {

std::string InternalError(std::string_view what) { return "internal error: " + text::EscapeUnprintable(what); }

}  // namespace pelmora::errors
