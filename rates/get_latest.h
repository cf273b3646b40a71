// SPDX-License-Identifier: MIT
// GetLatest: one POST to the rate service, the reply decoded into the rate
// list in the service's order, or the one error that ended it.
#pragma once

#include "rates/http_client.h"
#include "rates/records.h"
#include "rates/result.h"

namespace pelmora {

inline constexpr char kLatestPath[] = "/exchanges/ns/getLatest";

Result<RateList> GetLatest(HttpClient& client);

}  // namespace pelmora
