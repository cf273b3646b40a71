// SPDX-License-Identifier: MIT
// The root pools: the compiled-in bundle's index and its lookup by subject,
// which blocks of a hand-made bundle are taken, and the same verdicts from both.
#include "rates/trust_store.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "rates/data/root_bundle.h"
#include "rates/data/root_index.h"

namespace pelmora {
namespace {

struct FreeX509 {
    void operator()(X509* cert) const { X509_free(cert); }
};
using Cert = std::unique_ptr<X509, FreeX509>;

struct FreeCerts {
    void operator()(STACK_OF(X509)* certs) const { OSSL_STACK_OF_X509_free(certs); }
};
using Certs = std::unique_ptr<STACK_OF(X509), FreeCerts>;

std::string Der(X509* cert) {
    unsigned char* bytes = nullptr;
    const int n = i2d_X509(cert, &bytes);
    std::string der(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(n));
    OPENSSL_free(bytes);
    return der;
}

// Read by OpenSSL's own PEM reader, not by the pool's.
Cert ReadPem(std::string_view pem) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    Cert cert(PEM_read_bio_X509(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
    return cert;
}

std::string_view Block(const RootIndexEntry& entry) {
    return RootBundle().substr(entry.offset, entry.size);
}

// What a verification gets when it asks the pool for certificates by subject.
Certs CertsBySubject(const TrustStore& pool, const X509_NAME* name) {
    X509_STORE_CTX* ctx = X509_STORE_CTX_new();
    X509_STORE_CTX_init(ctx, pool.store(), nullptr, nullptr);
    Certs certs(X509_STORE_CTX_get1_certs(ctx, name));
    X509_STORE_CTX_free(ctx);
    return certs;
}

std::set<std::string> DersOf(STACK_OF(X509)* certs) {
    std::set<std::string> ders;
    for (int i = 0; i < sk_X509_num(certs); ++i) ders.insert(Der(sk_X509_value(certs, i)));
    return ders;
}

TrustStore Made(Result<TrustStore> made) { return std::move(made.value()); }

TrustStore IndexedBundle() { return Made(TrustStore::FromIndexedPem(RootBundle, RootIndex())); }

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
    EXPECT_EQ(TrustStore::FromPem(RootBundle()).value().size(), 148u);
    EXPECT_EQ(RootIndex().size(), 148u);
    EXPECT_EQ(IndexedBundle().size(), 0u) << "nothing is decoded before a lookup";
}

// Each entry names a whole certificate block by its subject's hash as the
// linked OpenSSL computes it, and a lookup of that subject decodes exactly
// the entries with that hash, the certificate among them byte for byte.
TEST(TrustStore, EveryIndexedRootIsFoundBySubject) {
    std::map<std::uint32_t, std::size_t> per_hash;
    for (const RootIndexEntry& entry : RootIndex()) ++per_hash[entry.subject_hash];
    std::set<std::string> indexed;
    for (const RootIndexEntry& entry : RootIndex()) {
        const std::string_view block = Block(entry);
        ASSERT_TRUE(block.starts_with("-----BEGIN CERTIFICATE-----\n")) << entry.offset;
        ASSERT_TRUE(block.ends_with("-----END CERTIFICATE-----\n")) << entry.offset;
        const Cert cert = ReadPem(block);
        ASSERT_NE(cert, nullptr) << entry.offset;
        const X509_NAME* subject = X509_get_subject_name(cert.get());
        EXPECT_EQ(X509_NAME_hash_ex(subject, nullptr, nullptr, nullptr), entry.subject_hash);

        const TrustStore pool = IndexedBundle();
        const Certs found = CertsBySubject(pool, subject);
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(DersOf(found.get()).contains(Der(cert.get()))) << entry.offset;
        for (int i = 0; i < sk_X509_num(found.get()); ++i) {
            EXPECT_EQ(X509_NAME_cmp(X509_get_subject_name(sk_X509_value(found.get(), i)), subject), 0);
        }
        EXPECT_EQ(pool.size(), per_hash[entry.subject_hash]) << entry.offset;
        indexed.insert(Der(cert.get()));
    }
    // The index holds the very certificates that decoding the whole bundle gives.
    const TrustStore eager = Made(TrustStore::FromPem(RootBundle()));
    Certs all(X509_STORE_get1_all_certs(eager.store()));
    EXPECT_EQ(indexed, DersOf(all.get()));
}

TEST(TrustStore, NameWithoutARootFindsNothing) {
    X509_NAME* name = X509_NAME_new();
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>("No Such Root CA"), -1, -1, 0);
    const TrustStore pool = IndexedBundle();
    const Certs found = CertsBySubject(pool, name);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(sk_X509_num(found.get()), 0);
    EXPECT_EQ(pool.size(), 0u);
    X509_NAME_free(name);
}

// A certificate signed by `issuer_key` with the given subject and issuer.
Cert MakeCert(const X509_NAME* subject, const X509_NAME* issuer, EVP_PKEY* key, EVP_PKEY* issuer_key,
              bool ca) {
    Cert cert(X509_new());
    X509_set_version(cert.get(), X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
    X509_set_subject_name(cert.get(), subject);
    X509_set_issuer_name(cert.get(), issuer);
    X509_set_pubkey(cert.get(), key);
    if (ca) {
        X509_EXTENSION* constraints = X509V3_EXT_conf_nid(nullptr, nullptr, NID_basic_constraints,
                                                          "critical,CA:TRUE");
        X509_add_ext(cert.get(), constraints, -1);
        X509_EXTENSION_free(constraints);
    }
    X509_sign(cert.get(), issuer_key, EVP_sha256());
    return cert;
}

// X509_verify_cert's verdict and error for `target` with no other chain.
std::pair<int, int> Verify(const TrustStore& pool, X509* target) {
    X509_STORE_CTX* ctx = X509_STORE_CTX_new();
    X509_STORE_CTX_init(ctx, pool.store(), target, nullptr);
    // Some roots of the bundle may have expired by the day the test runs.
    X509_STORE_CTX_set_flags(ctx, X509_V_FLAG_NO_CHECK_TIME);
    const int verdict = X509_verify_cert(ctx);
    const int error = X509_STORE_CTX_get_error(ctx);
    X509_STORE_CTX_free(ctx);
    return {verdict, error};
}

// Every root verifies as itself; a certificate that takes a root's subject
// with another key is refused, and so is a leaf it issued, with the same
// error from both pools.
TEST(TrustStore, BothPoolsGiveTheSameVerdicts) {
    const TrustStore eager = Made(TrustStore::FromPem(RootBundle()));
    const TrustStore indexed = IndexedBundle();
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    ASSERT_NE(key, nullptr);
    X509_NAME* leaf_name = X509_NAME_new();
    X509_NAME_add_entry_by_txt(leaf_name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>("leaf.example"), -1, -1, 0);
    for (const RootIndexEntry& entry : RootIndex()) {
        const Cert root = ReadPem(Block(entry));
        EXPECT_EQ(Verify(indexed, root.get()), std::make_pair(1, X509_V_OK)) << entry.offset;
        EXPECT_EQ(Verify(eager, root.get()), std::make_pair(1, X509_V_OK)) << entry.offset;

        const X509_NAME* name = X509_get_subject_name(root.get());
        const Cert impostor = MakeCert(name, name, key, key, true);
        const Cert leaf = MakeCert(leaf_name, name, key, key, false);
        for (X509* target : {impostor.get(), leaf.get()}) {
            const auto verdict = Verify(indexed, target);
            EXPECT_EQ(verdict.first, 0) << entry.offset;
            EXPECT_EQ(verdict, Verify(eager, target)) << entry.offset;
        }
    }
    X509_NAME_free(leaf_name);
    EVP_PKEY_free(key);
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
    EXPECT_EQ(TrustStore::FromPem(bundle).value().size(), 2u);
}

TEST(TrustStore, EmptyOrGarbageInputGivesAnEmptyPool) {
    EXPECT_EQ(TrustStore::FromPem("").value().size(), 0u);
    EXPECT_EQ(TrustStore::FromPem("not a bundle\n-----BEGIN CERTIFICATE-----\n").value().size(), 0u);
}

}  // namespace
}  // namespace pelmora
