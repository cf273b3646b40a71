// SPDX-License-Identifier: MIT
// The pool of trusted root certificates, decoded on demand from indexed PEM
// text, and the root store's constraints on them. The client's only trust anchors.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "errors/result.h"
#include "rates/data/root_index.h"
#include "rates/transport/root_constraints.h"

struct x509_store_st;
struct x509_store_ctx_st;

namespace pelmora::rates::transport {

class IndexedRoots;

// The roots of a pool: every CERTIFICATE block without header lines that
// decodes to one whole X.509 certificate, byte-identical certificates once;
// other blocks are skipped. Every certificate in a pool is an anchor of its
// own, whether or not it is self-signed. An empty pool is accepted: every
// verification then fails. The host's store is never used.
class TrustStore {
public:
    // The text an index refers to, asked for when first needed; empty when
    // it cannot be had (memory).
    using PemSource = std::string_view (*)();

    // Decodes nothing now: when a verification asks for certificates by
    // subject, every indexed block with that subject's hash is decoded and
    // joins the pool, from the text `pem` gives at the first such lookup.
    // That text and `index` must outlive the pool. `constraints` apply to
    // the chains that end at their roots.
    static errors::Result<TrustStore> FromIndexedPem(PemSource pem, std::span<const data::RootIndexEntry> index,
                                                     RootConstraints constraints);

    TrustStore(TrustStore&& other) noexcept;
    TrustStore& operator=(TrustStore&&) = delete;
    TrustStore(const TrustStore&) = delete;
    ~TrustStore();

    // Certificates decoded into the pool so far.
    std::size_t size() const;
    // Shared with each TLS context; the pool keeps its own reference.
    x509_store_st* store() const { return store_; }

    // Why the chain that `verified` holds, which OpenSSL has just accepted,
    // is refused by a constraint of the root it ends at; nothing when none
    // refuses it. `host` is the name requested, without a final dot.
    std::optional<std::string> Refusal(x509_store_ctx_st* verified, std::string_view host, bool host_is_ip) const;

    // A lookup of roots runs inside OpenSSL, where nothing may be thrown:
    // throws what one held, once OpenSSL has returned.
    void RethrowHeld();

private:
    TrustStore(x509_store_st* store, RootConstraints constraints)
        : store_(store), constraints_(std::move(constraints)) {}

    x509_store_st* store_;
    IndexedRoots* roots_ = nullptr;  // the store's lookup owns them
    RootConstraints constraints_;
};

// The index of the usable certificates of `pem`, sorted by subject hash and
// offset: what the build writes for the compiled-in bundle (index_roots.py),
// made at run time for the roots a test names.
std::vector<data::RootIndexEntry> IndexPem(std::string_view pem);

}  // namespace pelmora::rates::transport
