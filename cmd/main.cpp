// pelmora: shows the latest foreign-exchange board rates of the Halvoran bank.
// Start-up order: East Asian mode, options, client; then the main flow.
#include "cmd/flow.h"
#include "cmd/options.h"
#include "rates/endpoint.h"
#include "rates/http_client.h"
#include "table/width/width.h"

int main(int argc, char** argv) {
    pelmora::width::InitEastAsianMode();
    pelmora::Options options;
    if (const auto status = pelmora::ParseCommandLine(argc, argv, options)) return *status;
    pelmora::HttpClient client(pelmora::TrustedRoots);
    return pelmora::RunMainFlow(options, client);
}
