// What the service sees of TLS: versions 1.2 and 1.3, the offered groups, no
// ALPN, the trust store as the only roots, names checked against the SANs.
#pragma once

#include <string>

typedef void CURL;
struct x509_store_st;

namespace pelmora {

// What each new TLS context is given; the client keeps it alive and names
// the host of each request in it before the request is sent.
struct TlsSettings {
    x509_store_st* roots = nullptr;
    std::string host;
};

// Sets the transfer's TLS options. `settings` must outlive the transfer.
void ApplyTlsSettings(CURL* easy, TlsSettings& settings);

}  // namespace pelmora
