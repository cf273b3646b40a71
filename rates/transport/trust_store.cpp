// SPDX-License-Identifier: MIT
// Builds the root pool from PEM text: block scanning, base64, X.509, the index
// by subject hash, the lookup that decodes roots when asked, and their constraints.
#include "rates/transport/trust_store.h"

#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "errors/internal_error.h"
#include "errors/out_of_memory.h"

namespace pelmora::rates::transport {
namespace {

constexpr std::string_view kBegin = "-----BEGIN ";
constexpr std::string_view kDashes = "-----";

struct PemBlock {
    std::string_view type;
    std::string_view body;  // the lines between the BEGIN and END lines
    std::size_t start = 0;  // of the BEGIN line
    std::size_t end = 0;    // past the line end of the END line
};

// Returns the next line of `text` starting at `pos` (without its LF and an
// optional CR before it) and moves `pos` past it.
std::string_view NextLine(std::string_view text, std::size_t& pos) {
    const std::size_t end = text.find('\n', pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// Finds the next well-formed block at or after `pos`: a BEGIN line, then
// lines up to the END line of the same type. Text outside blocks is skipped.
bool NextBlock(std::string_view text, std::size_t& pos, PemBlock& block) {
    while (pos < text.size()) {
        const std::size_t start = pos;
        std::string_view line = NextLine(text, pos);
        if (!line.starts_with(kBegin) || !line.ends_with(kDashes) || line.size() < kBegin.size() + kDashes.size()) {
            continue;
        }
        const std::string_view type = line.substr(kBegin.size(), line.size() - kBegin.size() - kDashes.size());
        const std::string end_line = "-----END " + std::string(type) + "-----";
        const std::size_t body_start = pos;
        std::size_t scan = pos;
        while (scan < text.size()) {
            const std::size_t line_start = scan;
            if (NextLine(text, scan) == end_line) {
                block = {type, text.substr(body_start, line_start - body_start), start, scan};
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
    const int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(der.data()),
                        reinterpret_cast<const unsigned char*>(compact.data()), static_cast<int>(compact.size()));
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

}  // namespace

// The roots of an indexed bundle, decoded as lookups ask for them. Lookups
// may come from any thread that verifies against the pool.
class IndexedRoots {
public:
    IndexedRoots(TrustStore::PemSource pem, std::span<const data::RootIndexEntry> index)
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
        const auto [first, last] =
            std::ranges::equal_range(index_, static_cast<std::uint32_t>(hash), {}, &data::RootIndexEntry::subject_hash);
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

    // What a lookup threw (a bug), held until OpenSSL has returned.
    errors::HeldException held;

private:
    struct Root {
        bool decoded = false;
        X509* cert = nullptr;  // stays null for a block that is no certificate
    };

    void Decode(const data::RootIndexEntry& entry, X509_STORE* store, Root& root) {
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
    const std::span<const data::RootIndexEntry> index_;
    std::mutex mutex_;
    std::vector<Root> roots_;  // one per index entry
};

namespace {

int FindBySubject(X509_LOOKUP* lookup, X509_LOOKUP_TYPE type, const X509_NAME* name, X509_OBJECT* found) {
    auto* roots = static_cast<IndexedRoots*>(X509_LOOKUP_get_method_data(lookup));
    if (type != X509_LU_X509 || roots == nullptr) return 0;
    // Nothing may be thrown through OpenSSL: a root that cannot be decoded
    // for lack of memory is not found, and the verification fails; a bug is
    // held for the client to throw again.
    X509* cert = roots->held.Catch(
        [&] {
            return errors::UnlessOutOfMemory([&] { return roots->Find(X509_LOOKUP_get_store(lookup), name); },
                                             [] { return static_cast<X509*>(nullptr); });
        },
        static_cast<X509*>(nullptr));
    // Lent, as the hashed-directory lookup lends what it finds: the store's
    // caller takes its own reference, so the one X509_OBJECT_set1_X509 took
    // is given back; IndexedRoots keeps the certificate alive.
    if (cert == nullptr || X509_OBJECT_set1_X509(found, cert) != 1) return 0;
    X509_free(cert);
    return 1;
}

void FreeIndexedRoots(X509_LOOKUP* lookup) { delete static_cast<IndexedRoots*>(X509_LOOKUP_get_method_data(lookup)); }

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

// The name a root is known by: its subject's most specific common name,
// else organisational unit, else organisation, as UTF-8.
std::string RootName(X509* root) {
    const X509_NAME* subject = X509_get_subject_name(root);
    for (const int nid : {NID_commonName, NID_organizationalUnitName, NID_organizationName}) {
        int last = -1;
        for (int at = -1; (at = X509_NAME_get_index_by_NID(subject, nid, at)) >= 0;) last = at;
        if (last < 0) continue;
        unsigned char* utf8 = nullptr;
        const int n = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, last)));
        if (n < 0) continue;
        std::unique_ptr<unsigned char, void (*)(void*)> owned(utf8, [](void* p) { OPENSSL_free(p); });
        return std::string(reinterpret_cast<const char*>(utf8), static_cast<std::size_t>(n));
    }
    return "without a name";
}

std::vector<std::string> DnsNames(X509* leaf) {
    std::vector<std::string> names;
    auto* general = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(leaf, NID_subject_alt_name, nullptr, nullptr));
    std::unique_ptr<GENERAL_NAMES, void (*)(GENERAL_NAMES*)> owned(general, GENERAL_NAMES_free);
    for (int i = 0; i < sk_GENERAL_NAME_num(general); ++i) {
        const GENERAL_NAME* name = sk_GENERAL_NAME_value(general, i);
        if (name->type != GEN_DNS) continue;
        const ASN1_IA5STRING* dns = name->d.dNSName;
        names.emplace_back(reinterpret_cast<const char*>(ASN1_STRING_get0_data(dns)),
                           static_cast<std::size_t>(ASN1_STRING_length(dns)));
    }
    return names;
}

}  // namespace

std::vector<data::RootIndexEntry> IndexPem(std::string_view pem) {
    std::vector<data::RootIndexEntry> index;
    std::set<std::string> seen;
    std::size_t pos = 0;
    PemBlock block;
    std::string der;
    while (NextBlock(pem, pos, block)) {
        X509* cert = ParseCertificate(block, der);
        if (cert == nullptr) continue;
        int hashed = 0;
        const unsigned long hash = X509_NAME_hash_ex(X509_get_subject_name(cert), nullptr, nullptr, &hashed);
        X509_free(cert);
        if (hashed != 1 || !seen.insert(der).second) continue;
        index.push_back({static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(block.start),
                         static_cast<std::uint32_t>(block.end - block.start)});
    }
    std::ranges::sort(index, {}, [](const data::RootIndexEntry& e) { return std::pair(e.subject_hash, e.offset); });
    return index;
}

errors::Result<TrustStore> TrustStore::FromIndexedPem(PemSource pem, std::span<const data::RootIndexEntry> index,
                                                      RootConstraints constraints) {
    X509_STORE* store = NewAnchorStore();
    if (store == nullptr) return errors::Error{std::string(kNoStore)};
    TrustStore pool(store, std::move(constraints));
    X509_LOOKUP_METHOD* method = IndexedRootsMethod();
    X509_LOOKUP* lookup = method != nullptr ? X509_STORE_add_lookup(store, method) : nullptr;
    if (lookup == nullptr) return errors::Error{std::string(kNoLookup)};
    auto roots = std::make_unique<IndexedRoots>(pem, index);
    if (X509_LOOKUP_set_method_data(lookup, roots.get()) != 1) return errors::Error{std::string(kNoLookup)};
    pool.roots_ = roots.release();  // the lookup's now, freed with it
    return pool;
}

TrustStore::TrustStore(TrustStore&& other) noexcept
    : store_(std::exchange(other.store_, nullptr)),
      roots_(std::exchange(other.roots_, nullptr)),
      constraints_(std::move(other.constraints_)) {}

TrustStore::~TrustStore() { X509_STORE_free(store_); }

std::size_t TrustStore::size() const {
    STACK_OF(X509_OBJECT)* objects = X509_STORE_get1_objects(store_);
    const int count = objects != nullptr ? sk_X509_OBJECT_num(objects) : 0;
    sk_X509_OBJECT_pop_free(objects, X509_OBJECT_free);
    return static_cast<std::size_t>(count);
}

std::optional<std::string> TrustStore::Refusal(X509_STORE_CTX* verified, std::string_view host, bool host_is_ip) const {
    if (constraints_.empty()) return std::nullopt;
    STACK_OF(X509)* chain = X509_STORE_CTX_get0_chain(verified);
    const int length = sk_X509_num(chain);
    if (length <= 0) return "no verified certificate chain to check against its root's constraints";
    X509* root = sk_X509_value(chain, length - 1);
    VerifiedChain facts;
    unsigned int digest_size = 0;
    if (X509_digest(root, EVP_sha256(), facts.root.data(), &digest_size) != 1 || digest_size != facts.root.size()) {
        return "cannot take the fingerprint of the certificate's root";
    }
    if (std::ranges::none_of(constraints_, [&](const RootConstraint& c) { return c.root == facts.root; })) {
        return std::nullopt;
    }
    X509* leaf = sk_X509_value(chain, 0);
    std::tm not_before{};
    if (ASN1_TIME_to_tm(X509_get0_notBefore(leaf), &not_before) != 1) {
        return "cannot read the start of the certificate's validity";
    }
    facts.leaf_not_before = {not_before.tm_year + 1900, not_before.tm_mon + 1, not_before.tm_mday,
                             not_before.tm_hour,        not_before.tm_min,     not_before.tm_sec};
    const std::string root_name = RootName(root);
    facts.root_name = root_name;
    facts.leaf_dns_names = DnsNames(leaf);
    facts.host = host;
    facts.host_is_ip = host_is_ip;
    return transport::Refusal(constraints_, facts);
}

void TrustStore::RethrowHeld() {
    if (roots_ != nullptr) roots_->held.Rethrow();
}

}  // namespace pelmora::rates::transport
