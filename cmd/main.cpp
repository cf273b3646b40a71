// SPDX-License-Identifier: MIT
// pelmora: shows the latest foreign-exchange board rates of the Halvoran bank.
// Start-up order: standard descriptors, East Asian mode, options, client, flow.
#include "cmd/flow.h"
#include "cmd/options.h"
#include "cmd/standard_streams.h"
#include "rates/query/endpoint.h"
#include "rates/transport/http_client.h"
#include "table/width/width.h"

int main(int argc, char** argv) {
    using namespace pelmora;
    cmd::OpenClosedStandardStreams();
    table::width::InitEastAsianMode();
    cmd::Options options;
    if (const auto status = cmd::ParseCommandLine(argc, argv, options)) return *status;
    rates::transport::HttpClient client(rates::query::TrustedRoots);
    return cmd::RunMainFlow(options, client);
}
