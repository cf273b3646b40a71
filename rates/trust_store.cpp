// Builds the root pool from a PEM bundle: block scanning, base64, X.509.
// Unusable blocks are skipped silently; duplicates are added once.
#include "rates/trust_store.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <set>
#include <string>
#include <utility>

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

}  // namespace

TrustStore TrustStore::FromPem(std::string_view pem) {
    X509_STORE* store = X509_STORE_new();
    // Every certificate in the pool is an anchor of its own, whether or not
    // it is self-signed.
    X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN);
    std::set<std::string> seen;
    std::size_t count = 0;
    std::size_t pos = 0;
    PemBlock block;
    std::string der;
    while (NextBlock(pem, pos, block)) {
        if (block.type != "CERTIFICATE" || HasHeaderLines(block.body)) continue;
        if (!DecodeBase64(block.body, der)) continue;
        const auto* p = reinterpret_cast<const unsigned char*>(der.data());
        X509* cert = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
        if (cert == nullptr) continue;
        const bool whole = p == reinterpret_cast<const unsigned char*>(der.data()) + der.size();
        if (whole && seen.insert(der).second && X509_STORE_add_cert(store, cert) == 1) ++count;
        X509_free(cert);
    }
    return TrustStore(store, count);
}

TrustStore::TrustStore(TrustStore&& other) noexcept
    : store_(std::exchange(other.store_, nullptr)), count_(other.count_) {}

TrustStore::~TrustStore() { X509_STORE_free(store_); }

}  // namespace pelmora
