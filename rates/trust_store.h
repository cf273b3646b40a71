// The pool of trusted root certificates, built once from PEM text.
// It is the client's only set of trust anchors; the host's store is never used.
#pragma once

#include <cstddef>
#include <string_view>

struct x509_store_st;

namespace pelmora {

class TrustStore {
public:
    // Reads every CERTIFICATE block without header lines; blocks that do not
    // decode or parse are skipped, byte-identical certificates kept once.
    // An empty pool is accepted: every verification then fails.
    static TrustStore FromPem(std::string_view pem);

    TrustStore(TrustStore&& other) noexcept;
    TrustStore& operator=(TrustStore&&) = delete;
    TrustStore(const TrustStore&) = delete;
    ~TrustStore();

    std::size_t size() const { return count_; }
    // Shared with each TLS context; the pool keeps its own reference.
    x509_store_st* store() const { return store_; }

private:
    TrustStore(x509_store_st* store, std::size_t count) : store_(store), count_(count) {}

    x509_store_st* store_;
    std::size_t count_;
};

}  // namespace pelmora
