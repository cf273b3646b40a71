// SPDX-License-Identifier: MIT
// Builds the root pool from PEM text: block scanning, base64, X.509, and the
// lookup that decodes an indexed bundle's roots by subject when asked.
#include "rates/trust_store.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "memory/shortage.h"

namespace pelmora {
namespace {

constexpr std::string_view kBegin = "-----BEGIN ";
constexpr std::string_view kDashes = "-----";

struct PemBlock {
    std::string_view type;
    std::string_view body;  // the lines between the BEGIN and END lines
};

// Returns the next line of `text` starting at `pos` (without its LF and an
// optional CR before it) and moves `pos` past it.
std::string_view NextLine(std::string_view text, std::size_t& pos) {
    const std::size_t end = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// Finds the next well-formed block at or after `pos`: a BEGIN line, then
// lines up to the END line of the same type. Text outside blocks is skipped.
bool NextBlock(std::string_view text, std::size_t& pos, PemBlock& block) {
    while (pos < text.size()) {
        std::string_view line = NextLine(text, pos);
        if (!line.starts_with(kBegin) || !line.ends_with(kDashes) ||
            line.size() < kBegin.size() + kDashes.size()) {
            continue;
        }
        const std::string_view type =
            line.substr(kBegin.size(), line.size() - kBegin.size() - kDashes.size());
        const std::string end_line = "-----END " + std::string(type) + "-----";
        const std::size_t body_start = pos;
        std::size_t scan = pos;
        while (scan < text.size()) {
            const std::size_t line_start = scan;
            if (NextLine(text, scan) == end_line) {
                block = {type, text.substr(body_start, line_start - body_start)};
                pos = scan;
                return true;
            }
        }
        // No END line: this BEGIN line opens nothing; look further on.
    }
    return false;
}

// RFC 1421 style header lines ("Proc-Type: 4,ENCRYPTED") come before the
// base64 text; a colon never occurs in base64.
bool HasHeaderLines(std::string_view body) { return body.find(':') != std::string_view::npos; }

bool DecodeBase64(std::string_view body, std::string& der) {
    std::string compact;
    compact.reserve(body.size());
    for (const char c : body) {
        if (c != '\n' && c != '\r' && c != ' ' && c != '\t') compact += c;
    }
    if (compact.empty() || compact.size() % 4 != 0) return false;
    der.assign(compact.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(der.data()),
                                  reinterpret_cast<const unsigned char*>(compact.data()),
                                  static_cast<int>(compact.size()));
    if (n < 0) return false;
    std::size_t padding = 0;
    if (compact.ends_with("==")) {
        padding = 2;
    } else if (compact.ends_with("=")) {
        padding = 1;
    }
    der.resize(static_cast<std::size_t>(n) - padding);
    return true;
}

// The certificate of a CERTIFICATE block without header lines whose text is
// one whole DER certificate, with its DER bytes in `der`; null for any other.
X509* ParseCertificate(const PemBlock& block, std::string& der) {
    if (block.type != "CERTIFICATE" || HasHeaderLines(block.body)) return nullptr;
    if (!DecodeBase64(block.body, der)) return nullptr;
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    X509* cert = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
    if (cert != nullptr && p != reinterpret_cast<const unsigned char*>(der.data()) + der.size()) {
        X509_free(cert);
        return nullptr;
    }
    return cert;
}

X509_STORE* NewAnchorStore() {
    X509_STORE* store = X509_STORE_new();
    if (store != nullptr && X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN) != 1) {
        X509_STORE_free(store);
        return nullptr;
    }
    return store;
}

constexpr std::string_view kNoStore = "cannot create the root certificate store";
constexpr std::string_view kNoLookup = "cannot create the root certificate lookup";

// The roots of an indexed bundle, decoded as lookups ask for them. Lookups
// may come from any thread that verifies against the pool.
class IndexedRoots {
public:
    IndexedRoots(TrustStore::PemSource pem, std::span<const RootIndexEntry> index)
        : pem_(pem), index_(index), roots_(index.size()) {}
    IndexedRoots(const IndexedRoots&) = delete;
    IndexedRoots& operator=(const IndexedRoots&) = delete;
    ~IndexedRoots() {
        for (const Root& root : roots_) X509_free(root.cert);
    }

    // Decodes every block with the hash of `name` not decoded before, adds
    // the certificates to `store` and returns one whose subject is `name`, or
    // null. The certificate stays owned here.
    X509* Find(X509_STORE* store, const X509_NAME* name) {
        int hashed = 0;
        const unsigned long hash = X509_NAME_hash_ex(name, nullptr, nullptr, &hashed);
        if (hashed != 1) return nullptr;
        const auto [first, last] = std::ranges::equal_range(
            index_, static_cast<std::uint32_t>(hash), {}, &RootIndexEntry::subject_hash);
        std::lock_guard lock(mutex_);
        if (first != last && text_.empty()) text_ = pem_();
        X509* match = nullptr;
        for (auto entry = first; entry != last; ++entry) {
            Root& root = roots_[static_cast<std::size_t>(entry - index_.begin())];
            if (!root.decoded) Decode(*entry, store, root);
            if (match == nullptr && root.cert != nullptr &&
                X509_NAME_cmp(X509_get_subject_name(root.cert), name) == 0) {
                match = root.cert;
            }
        }
        return match;
    }

private:
    struct Root {
        bool decoded = false;
        X509* cert = nullptr;  // stays null for a block that is no certificate
    };

    void Decode(const RootIndexEntry& entry, X509_STORE* store, Root& root) {
        // Without the text (no memory for it), nothing is decoded: tried again
        // by a later lookup.
        if (text_.empty()) return;
        const std::string_view text = text_.substr(entry.offset, entry.size);
        std::size_t pos = 0;
        PemBlock block;
        std::string der;
        X509* cert = NextBlock(text, pos, block) ? ParseCertificate(block, der) : nullptr;
        // A certificate the store cannot take now is tried again by a later lookup.
        if (cert != nullptr && X509_STORE_add_cert(store, cert) != 1) {
            X509_free(cert);
            return;
        }
        root = {true, cert};
    }

    const TrustStore::PemSource pem_;
    std::string_view text_;  // what pem_ gave, once asked
    const std::span<const RootIndexEntry> index_;
    std::mutex mutex_;
    std::vector<Root> roots_;  // one per index entry
};

int FindBySubject(X509_LOOKUP* lookup, X509_LOOKUP_TYPE type, const X509_NAME* name,
                  X509_OBJECT* found) {
    auto* roots = static_cast<IndexedRoots*>(X509_LOOKUP_get_method_data(lookup));
    if (type != X509_LU_X509 || roots == nullptr) return 0;
    // Nothing may be thrown through OpenSSL: a root that cannot be decoded
    // for lack of memory is not found, and the verification fails.
    X509* cert = memory::UnlessOutOfMemory([&] { return roots->Find(X509_LOOKUP_get_store(lookup), name); },
                                           [] { return static_cast<X509*>(nullptr); });
    // Lent, as the hashed-directory lookup lends what it finds: the store's
    // caller takes its own reference, so the one X509_OBJECT_set1_X509 took
    // is given back; IndexedRoots keeps the certificate alive.
    if (cert == nullptr || X509_OBJECT_set1_X509(found, cert) != 1) return 0;
    X509_free(cert);
    return 1;
}

void FreeIndexedRoots(X509_LOOKUP* lookup) {
    delete static_cast<IndexedRoots*>(X509_LOOKUP_get_method_data(lookup));
}

// Made once and never freed, like OpenSSL's own lookup methods: a lookup
// refers to its method until its store is freed. Null if it cannot be made.
X509_LOOKUP_METHOD* IndexedRootsMethod() {
    static X509_LOOKUP_METHOD* const method = [] {
        X509_LOOKUP_METHOD* made = X509_LOOKUP_meth_new("pelmora indexed roots");
        if (made != nullptr && (X509_LOOKUP_meth_set_get_by_subject(made, FindBySubject) != 1 ||
                                X509_LOOKUP_meth_set_free(made, FreeIndexedRoots) != 1)) {
            X509_LOOKUP_meth_free(made);
            made = nullptr;
        }
        return made;
    }();
    return method;
}

}  // namespace

Result<TrustStore> TrustStore::FromPem(std::string_view pem) {
    X509_STORE* store = NewAnchorStore();
    if (store == nullptr) return Error{std::string(kNoStore)};
    TrustStore pool(store);
    std::set<std::string> seen;
    std::size_t pos = 0;
    PemBlock block;
    std::string der;
    while (NextBlock(pem, pos, block)) {
        X509* cert = ParseCertificate(block, der);
        if (cert == nullptr) continue;
        // The store refuses a certificate only when memory runs short.
        const bool kept = !seen.insert(der).second || X509_STORE_add_cert(store, cert) == 1;
        X509_free(cert);
        if (!kept) return Error{std::string(kNoStore)};
    }
    return pool;
}

Result<TrustStore> TrustStore::FromIndexedPem(PemSource pem, std::span<const RootIndexEntry> index) {
    X509_STORE* store = NewAnchorStore();
    if (store == nullptr) return Error{std::string(kNoStore)};
    TrustStore pool(store);
    X509_LOOKUP_METHOD* method = IndexedRootsMethod();
    X509_LOOKUP* lookup = method != nullptr ? X509_STORE_add_lookup(store, method) : nullptr;
    if (lookup == nullptr) return Error{std::string(kNoLookup)};
    auto roots = std::make_unique<IndexedRoots>(pem, index);
    if (X509_LOOKUP_set_method_data(lookup, roots.get()) != 1) return Error{std::string(kNoLookup)};
    roots.release();  // the lookup's now, freed with it
    return pool;
}

TrustStore::TrustStore(TrustStore&& other) noexcept : store_(std::exchange(other.store_, nullptr)) {}

TrustStore::~TrustStore() { X509_STORE_free(store_); }

std::size_t TrustStore::size() const {
    STACK_OF(X509_OBJECT)* objects = X509_STORE_get1_objects(store_);
    const int count = objects != nullptr ? sk_X509_OBJECT_num(objects) : 0;
    sk_X509_OBJECT_pop_free(objects, X509_OBJECT_free);
    return static_cast<std::size_t>(count);
}

}  // namespace pelmora
