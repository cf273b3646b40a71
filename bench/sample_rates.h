// Realistic rate records and reply bodies for the benchmarks: the bank's
// currencies in turn, prices varying from record to record.
#pragma once

#include <cstddef>
#include <string>

#include "rates/records.h"

namespace pelmora::bench {

// `count` records cycling through the bank's 25 currencies.
RateList SampleRates(std::size_t count);

// The service's compact JSON reply holding SampleRates(count), UTF-8 as sent.
std::string SampleBody(std::size_t count);

}  // namespace pelmora::bench
