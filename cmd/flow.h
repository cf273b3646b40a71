// SPDX-License-Identifier: MIT
// The main flow after start-up: the about block, or the rate query followed
// by the table or by the error line. Every road ends with status 0.
#pragma once

#include "cmd/options.h"
#include "rates/transport/http_client.h"
#include "table/width/width.h"

namespace pelmora::cmd {

// The table, if there is one, is measured under `table_settings`.
int RunMainFlow(const Options& options, rates::transport::HttpClient& client,
                const table::width::WidthSettings& table_settings);

}  // namespace pelmora::cmd
