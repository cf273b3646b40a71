// SPDX-License-Identifier: MIT
// pelmora: shows the latest foreign-exchange board rates of the Halvoran bank.
// Start-up order: standard descriptors, East Asian mode, options, client, flow.
#include "cmd/flow.h"
#include "cmd/options.h"
#include "cmd/standard_streams.h"
#include "rates/endpoint.h"
#include "rates/http_client.h"
#include "table/width/width.h"

int main(int argc, char** argv) {
    pelmora::OpenClosedStandardStreams();
    pelmora::width::InitEastAsianMode();
    pelmora::Options options;
    if (const auto status = pelmora::ParseCommandLine(argc, argv, options)) return *status;
    pelmora::HttpClient client(pelmora::TrustedRoots);
    return pelmora::RunMainFlow(options, client);
}
