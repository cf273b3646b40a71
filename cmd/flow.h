// SPDX-License-Identifier: MIT
// The main flow after start-up: the about block, or the rate query followed
// by the table or by the error line. Every road ends with status 0.
#pragma once

#include "cmd/options.h"
#include "rates/http_client.h"

namespace pelmora {

int RunMainFlow(const Options& options, HttpClient& client);

}  // namespace pelmora
