// SPDX-License-Identifier: MIT
// The rate table: seven labelled columns, one row per rate record, then the
// three note lines, all written to standard output.
#pragma once

#include <optional>
#include <string>

#include "rates/query/records.h"
#include "table/draw.h"
#include "table/width/width.h"

namespace pelmora::table::rate_table {

// Prints the table, its texts measured under `settings`, and the notes.
// Otherwise the cause for the error line: the table would pass its size
// limit (nothing is written), or memory runs out, before any line is written
// or, stopping the table, after some are (the notes are not written then).
std::optional<std::string> PrintTable(const rates::query::RateList& rates, const width::WidthSettings& settings);

// The same output, each line handed to `sink` instead of standard output.
std::optional<std::string> PrintTable(const rates::query::RateList& rates, const width::WidthSettings& settings,
                                      const table::LineSink& sink);

}  // namespace pelmora::table::rate_table
