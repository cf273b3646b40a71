// SPDX-License-Identifier: MIT
// The pool of trusted root certificates, from PEM text decoded at once or from
// an indexed bundle decoded on demand. The client's only trust anchors.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "rates/data/root_index.h"
#include "rates/result.h"

struct x509_store_st;

namespace pelmora {

// Both kinds of pool hold the same certificates: every CERTIFICATE block
// without header lines that decodes and parses, byte-identical certificates
// once; other blocks are skipped. Every certificate in a pool is an anchor of
// its own, whether or not it is self-signed. An empty pool is accepted: every
// verification then fails. The host's store is never used.
class TrustStore {
public:
    // Decodes every block now.
    static Result<TrustStore> FromPem(std::string_view pem);

    // The text an index refers to, asked for when first needed; empty when
    // it cannot be had (memory).
    using PemSource = std::string_view (*)();

    // Decodes nothing now: when a verification asks for certificates by
    // subject, every indexed block with that subject's hash is decoded and
    // joins the pool, from the text `pem` gives at the first such lookup.
    // That text and `index` must outlive the pool.
    static Result<TrustStore> FromIndexedPem(PemSource pem, std::span<const RootIndexEntry> index);

    TrustStore(TrustStore&& other) noexcept;
    TrustStore& operator=(TrustStore&&) = delete;
    TrustStore(const TrustStore&) = delete;
    ~TrustStore();

    // Certificates decoded into the pool so far.
    std::size_t size() const;
    // Shared with each TLS context; the pool keeps its own reference.
    x509_store_st* store() const { return store_; }

private:
    explicit TrustStore(x509_store_st* store) : store_(store) {}

    x509_store_st* store_;
};

}  // namespace pelmora
