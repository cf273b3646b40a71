// SPDX-License-Identifier: MIT
// The client's set-up waits for the first request, and a pool that cannot be
// made fails that request as any failure before a reply does.
#include "rates/transport/http_client.h"

#include <gtest/gtest.h>

namespace pelmora::rates::transport {
namespace {

int pools_asked = 0;

errors::Result<TrustStore> NoPool() {
    ++pools_asked;
    return errors::Error{"cannot create the root certificate store"};
}

TEST(HttpClient, FirstRequestMakesThePoolAndFailsWithIt) {
    pools_asked = 0;
    { const HttpClient unused(NoPool); }
    EXPECT_EQ(pools_asked, 0);

    HttpClient client(NoPool);
    const errors::Result<HttpReply> reply = client.Do({HttpMethod::kPost, "https://127.0.0.1:9/x", {}});
    EXPECT_EQ(pools_asked, 1);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error().message, "Post \"https://127.0.0.1:9/x\": cannot create the root certificate store");
}

}  // namespace
}  // namespace pelmora::rates::transport
