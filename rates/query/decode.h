// SPDX-License-Identifier: MIT
// Decoding the rate service's JSON reply into the envelope and its records.
// Maps keys onto fields and reports the first value of the wrong kind.
#pragma once

#include <string_view>

#include "errors/result.h"
#include "memory/byte_buffer.h"
#include "rates/query/records.h"

namespace pelmora::rates::query {

// Decodes the whole reply body into a fresh envelope whose texts view `body`.
// A syntax error anywhere is the result even after a value of the wrong kind;
// otherwise the first value of the wrong kind is. Top-level null gives an
// empty envelope. A reply that asks for more records or unescaped text than
// the tool holds, or for memory the system refuses, fails at that point.
errors::Result<GetLatestBody> DecodeGetLatestBody(std::string_view body);

// What a reply body of any status gives: the rate list when it decodes with
// code 0, otherwise the error. The list keeps the body.
errors::Result<RateList> RatesFromReply(memory::ByteBuffer body);

}  // namespace pelmora::rates::query
