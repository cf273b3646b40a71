// The root pool: the compiled-in bundle's count, and which blocks of a small
// hand-made bundle are taken, skipped or merged.
#include "rates/trust_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rates/data/root_bundle.h"

namespace pelmora {
namespace {

// The PEM blocks of the compiled-in bundle, as text.
std::vector<std::string> BundleBlocks() {
    const std::string_view bundle = RootBundle();
    std::vector<std::string> blocks;
    for (std::size_t pos = 0;;) {
        const std::size_t begin = bundle.find("-----BEGIN CERTIFICATE-----", pos);
        if (begin == std::string_view::npos) return blocks;
        const std::string_view end_line = "-----END CERTIFICATE-----\n";
        const std::size_t end = bundle.find(end_line, begin) + end_line.size();
        blocks.emplace_back(bundle.substr(begin, end - begin));
        pos = end;
    }
}

TEST(TrustStore, CompiledInBundleHolds148Certificates) {
    EXPECT_EQ(RootBundle().size(), 230814u);
    EXPECT_EQ(TrustStore::FromPem(RootBundle()).size(), 148u);
}

TEST(TrustStore, SkipsUnusableBlocksAndKeepsDuplicatesOnce) {
    const std::vector<std::string> certs = BundleBlocks();
    ASSERT_GE(certs.size(), 3u);
    std::string with_headers = certs[2];
    with_headers.insert(with_headers.find('\n') + 1, "Proc-Type: 4,ENCRYPTED\n\n");
    std::string other_type = certs[2];
    for (const char* marker : {"BEGIN CERTIFICATE", "END CERTIFICATE"}) {
        const std::string from(marker);
        other_type.replace(other_type.find(from), from.size(),
                           from.substr(0, from.find(' ')) + " X509 CRL");
    }
    std::string truncated = certs[2];
    truncated.erase(truncated.find('\n') + 1, 80);  // drops base64 text: not X.509
    const std::string bundle =
        "## a comment header\n\nFirst CA\n========\n" + certs[0] + "\n" +
        "-----BEGIN CERTIFICATE-----\nbm90IGEgY2VydGlmaWNhdGU=\n-----END CERTIFICATE-----\n" +
        "-----BEGIN CERTIFICATE-----\n%%%% not base64 %%%%\n-----END CERTIFICATE-----\n" +
        certs[0] + with_headers + other_type + truncated + certs[1] +
        "-----BEGIN CERTIFICATE-----\nno end line follows\n";
    EXPECT_EQ(TrustStore::FromPem(bundle).size(), 2u);
}

TEST(TrustStore, EmptyOrGarbageInputGivesAnEmptyPool) {
    EXPECT_EQ(TrustStore::FromPem("").size(), 0u);
    EXPECT_EQ(TrustStore::FromPem("not a bundle\n-----BEGIN CERTIFICATE-----\n").size(), 0u);
}

}  // namespace
}  // namespace pelmora
