// SPDX-License-Identifier: MIT
// The process's one HTTPS client: HTTP/1.1 over TLS 1.2/1.3 with the built-in
// trust store, one deadline (kTimeout), redirects, gzip, no proxy, no cookies.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "errors/result.h"
#include "memory/byte_buffer.h"
#include "rates/transport/trust_store.h"

namespace pelmora::rates::transport {

// Header fields by canonical name ("content-type" -> "Content-Type"), kept in
// ascending byte order of those names, which is the order they are written.
class HeaderFields {
public:
    // Replaces any earlier value of the same (canonicalised) name.
    void Set(std::string_view name, std::string value);
    bool Has(std::string_view canonical_name) const { return fields_.contains(canonical_name); }
    const std::map<std::string, std::string, std::less<>>& fields() const { return fields_; }

private:
    static std::string Canonical(std::string_view name);

    std::map<std::string, std::string, std::less<>> fields_;
};

// The methods the client sends. No request carries a body.
enum class HttpMethod { kGet, kPost };

struct HttpRequest {
    HttpMethod method;
    std::string url;
    HeaderFields header;
};

struct HttpReply {
    long status = 0;
    memory::ByteBuffer body;  // read to its end, inflated when it came gzip-compressed
};

class HttpClient {
public:
    // One deadline for the whole exchange, redirects and body included.
    static constexpr std::chrono::seconds kTimeout{5};
    // Requests sent in all, the first one and every redirect's.
    static constexpr int kMaxRequests = 10;

    // Makes the pool the client verifies against; called by the first request.
    using RootsSource = errors::Result<TrustStore> (*)();

    // Only keeps `roots`: OpenSSL, libcurl, the pool and the transfer are set
    // up by the first request, so a run that sends none pays for none of them.
    explicit HttpClient(RootsSource roots);
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    ~HttpClient();

    // Sends the request, follows redirects and reads the whole reply body.
    // A failure before a reply arrived, setting up the client included, reads
    // `Post "<url>": <cause>`, the address quoted by text::Quote; a failure
    // while reading the body is the cause alone.
    errors::Result<HttpReply> Do(const HttpRequest& request);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pelmora::rates::transport
