// SPDX-License-Identifier: MIT
// What the service sees of TLS: versions 1.2 and 1.3, the offered groups, no
// ALPN, the trust store as the only roots under its constraints, names checked
// against the SANs.
#include "rates/transport/tls_settings.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "errors/out_of_memory.h"

namespace pelmora::rates::transport {
namespace {

// OpenSSL's own verification, then the trust store's constraints on the
// root of the chain it built: a constraint can only refuse what OpenSSL
// accepted, never accept what it refused.
int VerifyChain(X509_STORE_CTX* verified, void* user) {
    auto& tls = *static_cast<TlsSettings*>(user);
    const int verdict = X509_verify_cert(verified);
    if (verdict != 1) return verdict;
    const bool refused = tls.held.Catch(
        [&] {
            return errors::UnlessOutOfMemory(
                [&] {
                    tls.refusal = tls.trust->Refusal(verified, tls.verified_name, tls.verified_name_is_ip);
                    return tls.refusal.has_value();
                },
                [&] {
                    tls.refusal_out_of_memory = true;
                    return true;
                });
        },
        true);
    if (!refused) return 1;
    X509_STORE_CTX_set_error(verified, X509_V_ERR_APPLICATION_VERIFICATION);
    return 0;
}

CURLcode OnTlsContext(CURL*, void* ssl_ctx, void* user) {
    auto* ctx = static_cast<SSL_CTX*>(ssl_ctx);
    auto& tls = *static_cast<TlsSettings*>(user);
    SSL_CTX_set1_cert_store(ctx, tls.trust->store());
    SSL_CTX_set_cert_verify_callback(ctx, VerifyChain, &tls);
    // A reply that ends with the connection may come without a TLS closure
    // alert; a body cut short is still caught by its declared length.
    SSL_CTX_set_options(ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
    // The name must be among the certificate's subject alternative names;
    // the subject's common name does not count.
    // Only C calls here: nothing may be thrown through libcurl.
    X509_VERIFY_PARAM* param = SSL_CTX_get0_param(ctx);
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NEVER_CHECK_SUBJECT);
    const std::string& name = tls.verified_name;
    const int set = tls.verified_name_is_ip ? X509_VERIFY_PARAM_set1_ip_asc(param, name.c_str())
                                            : X509_VERIFY_PARAM_set1_host(param, name.c_str(), name.size());
    return set == 1 ? CURLE_OK : CURLE_OUT_OF_MEMORY;
}

}  // namespace

bool TlsSettings::SetHost(std::string_view host) {
    refusal.reset();
    refusal_out_of_memory = false;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        verified_name.assign(host.substr(1, host.size() - 2));
        verified_name_is_ip = true;
        return true;
    }
    in_addr address{};
    verified_name.assign(host);
    verified_name_is_ip = inet_pton(AF_INET, verified_name.c_str(), &address) == 1;
    if (!verified_name_is_ip && verified_name.size() > 1 && verified_name.back() == '.') verified_name.pop_back();
    return !verified_name.empty() && verified_name != ".";
}

CURLcode ApplyTlsSettings(CURL* easy, TlsSettings& settings) {
    // Key shares go with the first two groups, so common servers need no retry.
    for (const CURLcode rc : {
             curl_easy_setopt(easy, CURLOPT_SSL_ENABLE_ALPN, 0L),
             curl_easy_setopt(easy, CURLOPT_SSLVERSION,
                              static_cast<long>(CURL_SSLVERSION_TLSv1_2 | CURL_SSLVERSION_MAX_TLSv1_3)),
             curl_easy_setopt(easy, CURLOPT_SSL_EC_CURVES, "*X25519MLKEM768:*X25519:secp256r1:secp384r1:secp521r1"),
             curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L),
             curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L),
             curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr),
             curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr),
             curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, OnTlsContext),
             curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &settings),
         }) {
        if (rc != CURLE_OK) return rc;
    }
    return CURLE_OK;
}

}  // namespace pelmora::rates::transport
