// The three roads of a run: -author, a failed query, a successful one.
// The rate list belongs to this flow; PrintTable only reads it.
#include "cmd/flow.h"

#include "cmd/about.h"
#include "cmd/error_line.h"
#include "rates/get_latest.h"
#include "table/print_table.h"

namespace pelmora {

int RunMainFlow(const Options& options, HttpClient& client) {
    if (options.author) {
        AuthorInformation();
        return 0;
    }
    Result<std::vector<GetLatestData>> rates = GetLatest(client);
    if (!rates.ok()) {
        LogLine("获取Halvoran牌价错误：" + rates.error().message + "\r\n");
        return 0;
    }
    PrintTable(rates.value());
    return 0;
}

}  // namespace pelmora
