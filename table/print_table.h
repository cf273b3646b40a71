// The rate table: seven labelled columns, one row per rate record, then the
// three note lines, all written to standard output.
#pragma once

#include <string_view>

#include "rates/records.h"
#include "table/draw.h"

namespace pelmora {

// What the error line says when PrintTable runs out of memory.
inline constexpr std::string_view kTableOutOfMemory = "out of memory laying out the rate table";

// Prints the table and the notes. False, with nothing written, when memory
// runs out while the table is measured.
bool PrintTable(const RateList& rates);

// The same output, each line handed to `sink` instead of standard output.
bool PrintTable(const RateList& rates, const table::LineSink& sink);

}  // namespace pelmora
