// SPDX-License-Identifier: MIT
// The three roads of a run: -author, a failed query, a successful one.
// The rate list belongs to this flow; table::rate_table::PrintTable only reads it.
#include "cmd/flow.h"

#include "cmd/about.h"
#include "cmd/error_line.h"
#include "errors/internal_error.h"
#include "rates/query/get_latest.h"
#include "table/rate_table/print_table.h"

namespace pelmora::cmd {
namespace {

void LogQueryError(std::string_view message) { LogLine("获取Halvoran牌价错误：", message, "\r\n"); }

// The query and its table; why they failed, if they did.
std::optional<std::string> QueryAndPrint(rates::transport::HttpClient& client,
                                         const table::width::WidthSettings& table_settings) {
    errors::Result<rates::query::RateList> rates = rates::query::GetLatest(client);
    if (!rates.ok()) return rates.error().message;
    return table::rate_table::PrintTable(rates.value(), table_settings);
}

}  // namespace

int RunMainFlow(const Options& options, rates::transport::HttpClient& client,
                const table::width::WidthSettings& table_settings) {
    if (options.author) {
        AuthorInformation();
        return 0;
    }
    const std::optional<std::string> cause =
        errors::UnlessBug([&] { return QueryAndPrint(client, table_settings); },
                          [](std::string bug) { return std::optional<std::string>(std::move(bug)); });
    if (cause) LogQueryError(*cause);
    return 0;
}

}  // namespace pelmora::cmd
