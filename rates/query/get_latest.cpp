// SPDX-License-Identifier: MIT
// The latest-rates request with its fixed header fields, and the reply's
// handling: any status, whole body, JSON envelope, code 0 or an error.
#include "rates/query/get_latest.h"

#include <utility>

#include "build_settings.h"
#include "errors/out_of_memory.h"
#include "rates/query/decode.h"
#include "rates/query/endpoint.h"

namespace pelmora::rates::query {
namespace {

// The request as it is handed to the client: method, address, 15 fields.
transport::HttpRequest LatestRequest() {
    transport::HttpRequest request{transport::HttpMethod::kPost, ServiceOrigin() + kLatestPath, {}};
    transport::HeaderFields& h = request.header;
    h.Set("Accept", "*/*");
    h.Set("Accept-Language", "zh-CN,zh;q=0.9,en;q=0.8,en-GB;q=0.7,en-US;q=0.6");
    h.Set("Connection", "keep-alive");
    // Set like the others, never written: the client writes the length of the
    // body it sends itself.
    h.Set("Content-Length", "0");
    h.Set("DNT", "1");
    h.Set("Origin", std::string(build_settings::kWebOrigin));
    h.Set("Referer", std::string(build_settings::kWebOrigin) + "/");
    h.Set("Sec-Fetch-Dest", "empty");
    h.Set("Sec-Fetch-Mode", "cors");
    h.Set("Sec-Fetch-Site", "same-site");
    h.Set("User-Agent",
          "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
          "Chrome/116.0.0.0 Safari/537.36 Edg/116.0.1938.76");
    h.Set("sec-ch-ua", "\"Chromium\";v=\"116\", \"Not)A;Brand\";v=\"24\", \"Microsoft Edge\";v=\"116\"");
    h.Set("sec-ch-ua-mobile", "?0");
    h.Set("sec-ch-ua-platform", "\"Windows\"");
    h.Set("Content-Type", "application/json");
    return request;
}

}  // namespace

errors::Result<RateList> GetLatest(transport::HttpClient& client) {
    return errors::UnlessOutOfMemory(
        [&]() -> errors::Result<RateList> {
            errors::Result<transport::HttpReply> reply = client.Do(LatestRequest());
            if (!reply.ok()) return reply.error();
            // The status is not looked at: any reply's body is decoded.
            return RatesFromReply(std::move(reply.value().body));
        },
        [] { return errors::Result<RateList>(errors::Error{errors::OutOfMemory()}); });
}

}  // namespace pelmora::rates::query
