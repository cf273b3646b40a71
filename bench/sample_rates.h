// SPDX-License-Identifier: MIT
// Realistic rate records and reply bodies for the micro-benchmarks: the
// bodies sample_rates.py wrote beside the executable when it was built.
#pragma once

#include <cstddef>
#include <string>

#include "rates/query/records.h"

namespace pelmora::bench {

// The service's compact JSON reply of `count` records cycling through the
// bank's 25 currencies, UTF-8 as sent. Only the counts the build wrote
// (`sample_counts` in bench/CMakeLists.txt) exist; another ends the run.
std::string SampleBody(std::size_t count);

// The records of SampleBody(count), decoded.
rates::query::RateList SampleRates(std::size_t count);

}  // namespace pelmora::bench
