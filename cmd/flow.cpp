// SPDX-License-Identifier: MIT
// The three roads of a run: -author, a failed query, a successful one.
// The rate list belongs to this flow; PrintTable only reads it.
#include "cmd/flow.h"

#include "cmd/about.h"
#include "cmd/error_line.h"
#include "rates/get_latest.h"
#include "table/print_table.h"

namespace pelmora {
namespace {

void LogQueryError(std::string_view message) { LogLine({"获取Halvoran牌价错误：", message, "\r\n"}); }

}  // namespace

int RunMainFlow(const Options& options, HttpClient& client) {
    if (options.author) {
        AuthorInformation();
        return 0;
    }
    Result<RateList> rates = GetLatest(client);
    if (!rates.ok()) {
        LogQueryError(rates.error().message);
        return 0;
    }
    if (const std::optional<std::string> cause = PrintTable(rates.value())) LogQueryError(*cause);
    return 0;
}

}  // namespace pelmora
