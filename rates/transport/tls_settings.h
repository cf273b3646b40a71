// SPDX-License-Identifier: MIT
// What the service sees of TLS: versions 1.2 and 1.3, the offered groups, no
// ALPN, the trust store as the only roots under its constraints, names checked
// against the SANs.
#pragma once

#include <curl/curl.h>

#include <optional>
#include <string>
#include <string_view>

#include "errors/internal_error.h"
#include "rates/transport/trust_store.h"

namespace pelmora::rates::transport {

// What each new TLS context is given; the client keeps it alive and names
// the host of each request in it before the request is sent.
struct TlsSettings {
    TrustStore* trust = nullptr;
    // What the certificate must name: an IP address, or a host name without
    // the final dot it may be written with ("localhost." is "localhost", as
    // it is sent).
    std::string verified_name;
    bool verified_name_is_ip = false;

    // Takes the host of a request's address (an IPv6 address in brackets);
    // false when there is no name to check. Forgets the last refusal.
    bool SetHost(std::string_view host);

    // Why a constraint of the trust store refused the chain that OpenSSL
    // had accepted, in the last handshake; or that memory ran out deciding.
    std::optional<std::string> refusal;
    bool refusal_out_of_memory = false;
    // What the verification threw (a bug), held until libcurl has returned.
    errors::HeldException held;
};

// Sets the transfer's TLS options; the first failure, if one fails (a TLS
// library without the context hook, say: the roots would not be ours).
// `settings` must outlive the transfer.
CURLcode ApplyTlsSettings(CURL* easy, TlsSettings& settings);

}  // namespace pelmora::rates::transport
