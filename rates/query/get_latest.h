// SPDX-License-Identifier: MIT
// GetLatest: one POST to the rate service, the reply decoded into the rate
// list in the service's order, or the one error that ended it.
#pragma once

#include "errors/result.h"
#include "rates/query/records.h"
#include "rates/transport/http_client.h"

namespace pelmora::rates::query {

inline constexpr char kLatestPath[] = "/exchanges/ns/getLatest";

errors::Result<RateList> GetLatest(transport::HttpClient& client);

}  // namespace pelmora::rates::query
