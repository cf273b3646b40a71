// SPDX-License-Identifier: MIT
// pelmora: shows the latest foreign-exchange board rates of the Halvoran bank.
// Start-up order: standard descriptors, East Asian mode, options, client, flow.
#include "cmd/flow.h"
#include "cmd/options.h"
#include "cmd/standard_streams.h"
#include "cmd/table_settings.h"
#include "rates/query/endpoint.h"
#include "rates/transport/http_client.h"

int main(int argc, char** argv) {
    using namespace pelmora;
    cmd::OpenClosedStandardStreams();
    const table::width::EastAsianMode east_asian = cmd::EastAsianModeOfProcess();
    cmd::Options options;
    if (const auto status = cmd::ParseCommandLine(argc, argv, options)) return *status;
    rates::transport::HttpClient client(rates::query::TrustedRoots);
    cmd::TabWidthOfProcess tab_width;
    return cmd::RunMainFlow(options, client, {east_asian, tab_width});
}
