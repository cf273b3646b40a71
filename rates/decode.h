// Decoding the rate service's JSON reply into the envelope and its records.
// Maps keys onto fields and reports the first value of the wrong kind.
#pragma once

#include <string_view>

#include "rates/records.h"
#include "rates/result.h"

namespace pelmora {

// Decodes the whole reply body into a fresh envelope. A syntax error anywhere
// is the result even after a value of the wrong kind; otherwise the first
// value of the wrong kind is. Top-level null gives an empty envelope.
Result<GetLatestBody> DecodeGetLatestBody(std::string_view body);

}  // namespace pelmora
