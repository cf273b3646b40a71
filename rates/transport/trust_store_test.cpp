// SPDX-License-Identifier: MIT
// The root pool: the compiled-in bundle's index and its lookup by subject, the
// same verdicts as every root decoded at once, chains, which blocks of a
// hand-made bundle are taken, and the root store's constraints on a chain.
#include "rates/transport/trust_store.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "rates/data/root_bundle.h"
#include "rates/data/root_constraints_table.h"
#include "rates/data/root_index.h"

namespace pelmora::rates::transport {
namespace {

struct FreeX509 {
    void operator()(X509* cert) const { X509_free(cert); }
};
using Cert = std::unique_ptr<X509, FreeX509>;

struct FreeCerts {
    void operator()(STACK_OF(X509) * certs) const { OSSL_STACK_OF_X509_free(certs); }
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

std::string_view Block(const data::RootIndexEntry& entry) {
    return data::RootBundle().substr(entry.offset, entry.size);
}

// What a verification gets when it asks the pool for certificates by subject.
Certs CertsBySubject(const TrustStore& pool, const X509_NAME* name) {
    X509_STORE_CTX* ctx = X509_STORE_CTX_new();
    X509_STORE_CTX_init(ctx, pool.store(), nullptr, nullptr);
    Certs certs(X509_STORE_CTX_get1_certs(ctx, name));
    X509_STORE_CTX_free(ctx);
    return certs;
}

std::set<std::string> DersOf(STACK_OF(X509) * certs) {
    std::set<std::string> ders;
    for (int i = 0; i < sk_X509_num(certs); ++i) ders.insert(Der(sk_X509_value(certs, i)));
    return ders;
}

TrustStore Made(errors::Result<TrustStore> made) { return std::move(made.value()); }

TrustStore IndexedBundle() { return Made(TrustStore::FromIndexedPem(data::RootBundle, data::RootIndex(), {})); }

// The reference: every certificate of a PEM text read by OpenSSL's own PEM
// reader and added to a store at once.
struct FreeStore {
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
using Store = std::unique_ptr<X509_STORE, FreeStore>;

Store EagerStore(std::string_view pem) {
    Store store(X509_STORE_new());
    X509_STORE_set_flags(store.get(), X509_V_FLAG_PARTIAL_CHAIN);
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
        X509_STORE_add_cert(store.get(), cert);
        X509_free(cert);
    }
    BIO_free(bio);
    return store;
}

// The PEM blocks of the compiled-in bundle, as text.
std::vector<std::string> BundleBlocks() {
    const std::string_view bundle = data::RootBundle();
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

// The build's index of the bundle (index_roots.py and the openssl tool) is
// the one the client makes of a roots file at run time, entry for entry.
TEST(TrustStore, CompiledInBundleHolds148Certificates) {
    EXPECT_EQ(data::RootBundle().size(), 230814u);
    EXPECT_EQ(data::RootIndex().size(), 148u);
    const std::vector<data::RootIndexEntry> made = IndexPem(data::RootBundle());
    ASSERT_EQ(made.size(), data::RootIndex().size());
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i].subject_hash, data::RootIndex()[i].subject_hash) << i;
        EXPECT_EQ(made[i].offset, data::RootIndex()[i].offset) << i;
        EXPECT_EQ(made[i].size, data::RootIndex()[i].size) << i;
    }
    EXPECT_EQ(IndexedBundle().size(), 0u) << "nothing is decoded before a lookup";
}

// Each entry names a whole certificate block by its subject's hash as the
// linked OpenSSL computes it, and a lookup of that subject decodes exactly
// the entries with that hash, the certificate among them byte for byte.
TEST(TrustStore, EveryIndexedRootIsFoundBySubject) {
    std::map<std::uint32_t, std::size_t> per_hash;
    for (const data::RootIndexEntry& entry : data::RootIndex()) ++per_hash[entry.subject_hash];
    std::set<std::string> indexed;
    for (const data::RootIndexEntry& entry : data::RootIndex()) {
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
    // The index holds the very certificates that OpenSSL's reader finds.
    const Store eager = EagerStore(data::RootBundle());
    Certs all(X509_STORE_get1_all_certs(eager.get()));
    EXPECT_EQ(indexed, DersOf(all.get()));
}

TEST(TrustStore, NameWithoutARootFindsNothing) {
    X509_NAME* name = X509_NAME_new();
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("No Such Root CA"), -1,
                               -1, 0);
    const TrustStore pool = IndexedBundle();
    const Certs found = CertsBySubject(pool, name);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(sk_X509_num(found.get()), 0);
    EXPECT_EQ(pool.size(), 0u);
    X509_NAME_free(name);
}

// A certificate signed by `issuer_key` with the given subject and issuer,
// valid from an hour ago, or from `not_before` (e.g. "20241130235959Z"),
// for a day to come, with `names` as its subjectAltName if given.
Cert MakeCert(const X509_NAME* subject, const X509_NAME* issuer, EVP_PKEY* key, EVP_PKEY* issuer_key, bool ca,
              const char* not_before = nullptr, const char* names = nullptr) {
    Cert cert(X509_new());
    X509_set_version(cert.get(), X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    if (not_before != nullptr) {
        ASN1_TIME_set_string(X509_getm_notBefore(cert.get()), not_before);
    } else {
        X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    }
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
    if (names != nullptr) {
        X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, names);
        X509_add_ext(cert.get(), san, -1);
        X509_EXTENSION_free(san);
    }
    X509_set_subject_name(cert.get(), subject);
    X509_set_issuer_name(cert.get(), issuer);
    X509_set_pubkey(cert.get(), key);
    if (ca) {
        X509_EXTENSION* constraints = X509V3_EXT_conf_nid(nullptr, nullptr, NID_basic_constraints, "critical,CA:TRUE");
        X509_add_ext(cert.get(), constraints, -1);
        X509_EXTENSION_free(constraints);
    }
    X509_sign(cert.get(), issuer_key, EVP_sha256());
    return cert;
}

// X509_verify_cert's verdict and error for `target` with no other chain.
std::pair<int, int> Verify(X509_STORE* store, X509* target) {
    X509_STORE_CTX* ctx = X509_STORE_CTX_new();
    X509_STORE_CTX_init(ctx, store, target, nullptr);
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
TEST(TrustStore, GivesTheVerdictsOfEveryRootDecodedAtOnce) {
    const Store eager = EagerStore(data::RootBundle());
    const TrustStore pool = IndexedBundle();
    X509_STORE* indexed = pool.store();
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    ASSERT_NE(key, nullptr);
    X509_NAME* leaf_name = X509_NAME_new();
    X509_NAME_add_entry_by_txt(leaf_name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("leaf.example"),
                               -1, -1, 0);
    for (const data::RootIndexEntry& entry : data::RootIndex()) {
        const Cert root = ReadPem(Block(entry));
        EXPECT_EQ(Verify(indexed, root.get()), std::make_pair(1, X509_V_OK)) << entry.offset;
        EXPECT_EQ(Verify(eager.get(), root.get()), std::make_pair(1, X509_V_OK)) << entry.offset;

        const X509_NAME* name = X509_get_subject_name(root.get());
        const Cert impostor = MakeCert(name, name, key, key, true);
        const Cert leaf = MakeCert(leaf_name, name, key, key, false);
        for (X509* target : {impostor.get(), leaf.get()}) {
            const auto verdict = Verify(indexed, target);
            EXPECT_EQ(verdict.first, 0) << entry.offset;
            EXPECT_EQ(verdict, Verify(eager.get(), target)) << entry.offset;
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
        other_type.replace(other_type.find(from), from.size(), from.substr(0, from.find(' ')) + " X509 CRL");
    }
    std::string truncated = certs[2];
    truncated.erase(truncated.find('\n') + 1, 80);  // drops base64 text: not X.509
    const std::string bundle = "## a comment header\n\nFirst CA\n========\n" + certs[0] + "\n" +
                               "-----BEGIN CERTIFICATE-----\nbm90IGEgY2VydGlmaWNhdGU=\n-----END CERTIFICATE-----\n" +
                               "-----BEGIN CERTIFICATE-----\n%%%% not base64 %%%%\n-----END CERTIFICATE-----\n" +
                               certs[0] + with_headers + other_type + truncated + certs[1] +
                               "-----BEGIN CERTIFICATE-----\nno end line follows\n";
    const std::vector<data::RootIndexEntry> index = IndexPem(bundle);
    ASSERT_EQ(index.size(), 2u);
    std::set<std::string_view> blocks;
    for (const data::RootIndexEntry& entry : index)
        blocks.insert(std::string_view(bundle).substr(entry.offset, entry.size));
    EXPECT_EQ(blocks, (std::set<std::string_view>{certs[0], certs[1]}));
    EXPECT_TRUE(std::ranges::any_of(index, [&](const data::RootIndexEntry& e) {
        return e.offset == bundle.find(certs[0]);
    })) << "a duplicate is indexed where it first occurs";
}

TEST(TrustStore, EmptyOrGarbageInputGivesAnEmptyIndex) {
    EXPECT_TRUE(IndexPem("").empty());
    EXPECT_TRUE(IndexPem("not a bundle\n-----BEGIN CERTIFICATE-----\n").empty());
}

X509_NAME* Named(const char* common_name) {
    X509_NAME* name = X509_NAME_new();
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(common_name), -1, -1,
                               0);
    return name;
}

std::string PemOf(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<std::size_t>(n));
    BIO_free(bio);
    return pem;
}

std::string Hex(std::span<const std::uint8_t> bytes) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

std::string Sha256Hex(X509* cert) {
    Sha256 digest{};
    unsigned int n = 0;
    X509_digest(cert, EVP_sha256(), digest.data(), &n);
    return Hex(digest);
}

// A root, an intermediate under it and leaves under that, as a server of
// the tests would send them; the roots text and index as pelmora-test makes
// them of a roots file.
class Chains : public testing::Test {
protected:
    void SetUp() override {
        key_ = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
        root_name_ = Named("Chains Test Root");
        intermediate_name_ = Named("Chains Test Intermediate");
        leaf_name_ = Named("rates.example");
        root_ = MakeCert(root_name_, root_name_, key_, key_, true);
        intermediate_ = MakeCert(intermediate_name_, root_name_, key_, key_, true);
        roots_text_ = PemOf(root_.get());
        roots_index_ = IndexPem(roots_text_);
        text_ = &roots_text_;
    }
    void TearDown() override {
        X509_NAME_free(leaf_name_);
        X509_NAME_free(intermediate_name_);
        X509_NAME_free(root_name_);
        EVP_PKEY_free(key_);
    }

    TrustStore Pool(const std::string& constraints = "") {
        return Made(TrustStore::FromIndexedPem(Text, roots_index_, ParseRootConstraints(constraints).value()));
    }
    Cert Leaf(const char* not_before = nullptr, const char* names = "DNS:rates.example") {
        return MakeCert(leaf_name_, intermediate_name_, key_, key_, false, not_before, names);
    }
    Cert Intermediate(const char* not_before) {
        return MakeCert(intermediate_name_, root_name_, key_, key_, true, not_before);
    }

    // Verifies `leaf` with `intermediate` as the chain a server sends; the
    // verdict, and what the pool's constraints then say of the chain.
    std::pair<int, std::optional<std::string>> Check(TrustStore& pool, X509* leaf, X509* intermediate,
                                                     std::string_view host = "rates.example") {
        STACK_OF(X509)* sent = sk_X509_new_null();
        sk_X509_push(sent, intermediate);
        X509_STORE_CTX* ctx = X509_STORE_CTX_new();
        X509_STORE_CTX_init(ctx, pool.store(), leaf, sent);
        X509_STORE_CTX_set_flags(ctx, X509_V_FLAG_NO_CHECK_TIME);  // validities start in the past
        const int verdict = X509_verify_cert(ctx);
        std::optional<std::string> refusal = verdict == 1 ? pool.Refusal(ctx, host, false) : std::nullopt;
        X509_STORE_CTX_free(ctx);
        sk_X509_free(sent);
        return {verdict, std::move(refusal)};
    }

    static std::string_view Text() { return *text_; }
    static inline const std::string* text_ = nullptr;

    EVP_PKEY* key_ = nullptr;
    X509_NAME* root_name_ = nullptr;
    X509_NAME* intermediate_name_ = nullptr;
    X509_NAME* leaf_name_ = nullptr;
    Cert root_;
    Cert intermediate_;
    std::string roots_text_;
    std::vector<data::RootIndexEntry> roots_index_;
};

// A leaf under an intermediate verifies through the lookup; the second
// verification finds the root already decoded and decodes nothing more.
TEST_F(Chains, ALeafVerifiesThroughItsIntermediateTwice) {
    TrustStore pool = Pool();
    ASSERT_EQ(roots_index_.size(), 1u);
    EXPECT_EQ(pool.size(), 0u);
    const Cert leaf = Leaf();
    EXPECT_EQ(Check(pool, leaf.get(), intermediate_.get()), std::make_pair(1, std::optional<std::string>()));
    EXPECT_EQ(pool.size(), 1u);
    EXPECT_EQ(Check(pool, leaf.get(), intermediate_.get()).first, 1);
    EXPECT_EQ(pool.size(), 1u);
    // Without the intermediate, no chain reaches the root.
    X509_STORE_CTX* ctx = X509_STORE_CTX_new();
    X509_STORE_CTX_init(ctx, pool.store(), leaf.get(), nullptr);
    EXPECT_EQ(X509_verify_cert(ctx), 0);
    EXPECT_EQ(X509_STORE_CTX_get_error(ctx), X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY);
    X509_STORE_CTX_free(ctx);
}

// Only the leaf's start counts against the root's distrust date, to the
// second; the root is named by its subject.
TEST_F(Chains, TheLeafsStartAgainstItsRootsDistrustDate) {
    TrustStore pool = Pool(Sha256Hex(root_.get()) + " distrust-after 2024-11-30T23:59:59Z");
    const Cert day_before = Leaf("20241129235959Z");
    const Cert at_the_second = Leaf("20241130235959Z");
    const Cert second_after = Leaf("20241201000000Z");
    EXPECT_EQ(Check(pool, day_before.get(), intermediate_.get()), std::make_pair(1, std::optional<std::string>()));
    EXPECT_EQ(Check(pool, at_the_second.get(), intermediate_.get()), std::make_pair(1, std::optional<std::string>()));
    EXPECT_EQ(Check(pool, second_after.get(), intermediate_.get()),
              std::make_pair(1, std::optional<std::string>("certificate for rates.example issued 2024-12-01 after "
                                                           "its root Chains Test Root was distrusted (2024-11-30)")));
    const Cert late_intermediate = Intermediate("20260101000000Z");
    EXPECT_EQ(Check(pool, day_before.get(), late_intermediate.get()), std::make_pair(1, std::optional<std::string>()));
    // Another root's constraint leaves this root's chains alone.
    TrustStore other = Pool(std::string(64, 'a') + " distrust-after 2000-01-01T00:00:00Z");
    EXPECT_EQ(Check(other, second_after.get(), intermediate_.get()), std::make_pair(1, std::optional<std::string>()));
}

TEST_F(Chains, TheLeafsNamesAgainstItsRootsPermittedSuffix) {
    TrustStore pool = Pool(Sha256Hex(root_.get()) + " permitted-dns .example");
    const Cert inside = Leaf(nullptr, "DNS:rates.example,DNS:*.rates.example,IP:127.0.0.1");
    const Cert outside = Leaf(nullptr, "DNS:rates.example,DNS:rates.test");
    const Cert without_names = Leaf(nullptr, "IP:127.0.0.1");
    EXPECT_EQ(Check(pool, inside.get(), intermediate_.get()).second, std::nullopt);
    EXPECT_EQ(Check(pool, inside.get(), intermediate_.get(), "other.test").second,
              "host name not permitted under root Chains Test Root (only names ending in .example)");
    EXPECT_EQ(Check(pool, outside.get(), intermediate_.get()).second,
              "certificate name rates.test not permitted under root Chains Test Root (only names ending in .example)");
    EXPECT_EQ(Check(pool, without_names.get(), intermediate_.get()).second,
              "certificate without a DNS name not permitted under root Chains Test Root (only names ending in "
              ".example)");
}

// The compiled-in table reads, and every root it constrains is a root of
// the bundle.
TEST(TrustStore, EveryConstrainedRootIsARootOfTheBundle) {
    const errors::Result<RootConstraints> constraints = ParseRootConstraints(data::RootConstraintsTable());
    ASSERT_TRUE(constraints.ok()) << constraints.error().message;
    EXPECT_EQ(constraints.value().size(), 10u);
    std::set<std::string> roots;
    for (const data::RootIndexEntry& entry : data::RootIndex()) roots.insert(Sha256Hex(ReadPem(Block(entry)).get()));
    for (const RootConstraint& constraint : constraints.value()) {
        EXPECT_TRUE(roots.contains(Hex(constraint.root))) << Hex(constraint.root);
    }
}

}  // namespace
}  // namespace pelmora::rates::transport
