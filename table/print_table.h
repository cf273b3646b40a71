// The rate table: seven labelled columns, one row per rate record, then the
// three note lines, all written to standard output.
#pragma once

#include <vector>

#include "rates/records.h"
#include "table/draw.h"

namespace pelmora {

void PrintTable(const std::vector<GetLatestData>& rates);

// The same output, each line handed to `sink` instead of standard output.
void PrintTable(const std::vector<GetLatestData>& rates, const table::LineSink& sink);

}  // namespace pelmora
