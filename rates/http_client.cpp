// The HTTPS client over libcurl: request writing, redirects, the deadline and
// gzip decoding are ours, so that each behaves exactly as the tool promises.
#include "rates/http_client.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <utility>

#include "rates/gzip_reader.h"
#include "rates/huge_pages.h"

namespace pelmora {
namespace {

using Clock = std::chrono::steady_clock;

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' ||
                          s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return s;
}

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// "POST" -> "Post": how a failed request is named in its error message.
std::string OperationName(std::string_view method) {
    std::string op(method);
    for (std::size_t i = 1; i < op.size(); ++i) {
        if (op[i] >= 'A' && op[i] <= 'Z') op[i] = static_cast<char>(op[i] + 32);
    }
    return op;
}

struct CurlSlist {
    curl_slist* list = nullptr;
    ~CurlSlist() { curl_slist_free_all(list); }
    void Append(const std::string& line) {
        if (curl_slist* grown = curl_slist_append(list, line.c_str())) list = grown;
    }
};

// The header lines in the order they travel, after Host (which libcurl
// writes from the address): User-Agent, Content-Length for a POST, the other
// fields in ascending byte order of their names, and Accept-Encoding when the
// client asks for gzip itself.
void BuildHeaderLines(const HttpRequest& request, bool asks_gzip, CurlSlist& lines) {
    const auto& fields = request.header.fields();
    if (auto ua = fields.find("User-Agent"); ua != fields.end()) {
        lines.Append("User-Agent: " + ua->second);
    }
    if (request.method == "POST") lines.Append("Content-Length: 0");
    for (const auto& [name, value] : fields) {
        if (name == "Host" || name == "User-Agent" || name == "Content-Length") continue;
        lines.Append(name + ": " + value);
    }
    if (asks_gzip) lines.Append("Accept-Encoding: gzip");
}

// What one exchange (one request and its reply) has seen so far.
struct Exchange {
    bool asks_gzip = false;
    long status = 0;
    std::string location;
    std::string content_encoding;
    bool location_seen = false;
    bool encoding_seen = false;
    bool headers_done = false;     // the final reply's header block is complete
    bool redirect_pending = false;  // a redirect to follow: its body is not read
    bool inflating = false;
    std::string body;
    GzipReader gzip;
    std::string reply_error;  // a malformed reply: the request fails
    std::string body_error;   // the body could not be read
    std::size_t header_bytes = 0;
    std::optional<std::string> content_length;
    std::uint64_t body_bytes_received = 0;  // before inflating
    bool room_made = false;                 // for the whole body, see MakeRoomForBody

    void StartReply(long code) {
        status = code;
        location.clear();
        content_encoding.clear();
        location_seen = encoding_seen = false;
        content_length.reset();
        header_bytes = 0;
    }
};

// The largest reply header block, status line and empty line included.
constexpr std::size_t kMaxHeaderBytes = 10 * 1024 * 1024;

// "HTTP/1.1 200 OK": a three-digit status after the version, then a space
// or the end of the line. Returns the status, or -1 when malformed.
long ParseStatusLine(std::string_view line) {
    line = TrimBlanks(line);
    const std::size_t sp = line.find(' ');
    if (sp == std::string_view::npos) return -1;
    const std::string_view rest = line.substr(sp + 1);
    if (rest.size() < 3 || (rest.size() > 3 && rest[3] != ' ')) return -1;
    long code = 0;
    for (const char c : rest.substr(0, 3)) {
        if (c < '0' || c > '9') return -1;
        code = code * 10 + (c - '0');
    }
    return code;
}

std::size_t FailReply(Exchange& ex, std::string message) {
    ex.reply_error = std::move(message);
    return 0;  // ends the transfer
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& ex = *static_cast<Exchange*>(user);
    const std::size_t n = size * count;
    const std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        const long code = ParseStatusLine(line);
        if (code < 0) return FailReply(ex, "malformed HTTP status line");
        ex.StartReply(code);
    }
    ex.header_bytes += n;
    if (ex.header_bytes > kMaxHeaderBytes) {
        return FailReply(ex, "reply header block larger than 10485760 bytes");
    }
    if (line.starts_with("HTTP/")) return n;
    if (line == "\r\n" || line == "\n") {
        if (ex.status < 200) return n;  // an interim reply; the real one follows
        ex.headers_done = true;
        if (IsRedirect(ex.status) && !ex.location.empty()) {
            ex.redirect_pending = true;
            return 0;  // ends this transfer; the redirect body is of no use
        }
        ex.inflating = ex.asks_gzip && EqualsIgnoreCase(ex.content_encoding, "gzip");
        return n;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = TrimBlanks(line.substr(colon + 1));
    if (!ex.location_seen && EqualsIgnoreCase(name, "Location")) {
        ex.location_seen = true;
        ex.location = value;
    } else if (!ex.encoding_seen && EqualsIgnoreCase(name, "Content-Encoding")) {
        ex.encoding_seen = true;
        ex.content_encoding = value;
    } else if (EqualsIgnoreCase(name, "Content-Length")) {
        if (ex.content_length && *ex.content_length != value) {
            return FailReply(ex, "reply with conflicting Content-Length fields");
        }
        ex.content_length = std::string(value);
    }
    return n;
}

// A big body grown by doubling alone writes about twice its size of fresh
// memory, which is most of what a big reply costs. Once some of it has come,
// Content-Length and the inflation so far tell its final size, and the room
// is made once; doubling takes over should that fall short. The room is only
// a hint: one the system refuses is not made.
void MakeRoomForBody(Exchange& ex) {
    constexpr std::size_t kProjectFrom = 64 * 1024;
    if (ex.room_made || ex.body.size() < kProjectFrom) return;
    ex.room_made = true;
    if (!ex.content_length) return;
    const std::string& length = *ex.content_length;
    std::uint64_t declared = 0;
    const auto [end, error] = std::from_chars(length.data(), length.data() + length.size(), declared);
    if (error != std::errc{} || end != length.data() + length.size()) return;
    const double growth = static_cast<double>(ex.body.size()) /
                          static_cast<double>(ex.body_bytes_received);
    // A sixteenth more for a compressed body whose later part inflates further.
    const double room = static_cast<double>(declared) * growth * (ex.inflating ? 1.0625 : 1.0);
    if (room <= static_cast<double>(ex.body.capacity()) ||
        room >= static_cast<double>(ex.body.max_size())) {
        return;
    }
    try {
        ReserveAdvised(ex.body, static_cast<std::size_t>(room));
    } catch (const std::bad_alloc&) {
        // Refused: the body keeps growing by doubling.
    }
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& ex = *static_cast<Exchange*>(user);
    const std::size_t n = size * count;
    MakeRoomForBody(ex);
    ex.body_bytes_received += n;
    if (!ex.inflating) {
        AppendGrowing(ex.body, std::string_view(data, n));
        return n;
    }
    if (auto error = ex.gzip.Feed(std::string_view(data, n), ex.body)) {
        ex.body_error = std::move(*error);
        return 0;
    }
    return n;
}

// What each new TLS context gets: the trust store as its only roots, and the
// name to check the certificate against.
struct TlsSettings {
    X509_STORE* roots = nullptr;
    std::string host;  // of the request being sent
};

CURLcode OnTlsContext(CURL*, void* ssl_ctx, void* user) {
    auto* ctx = static_cast<SSL_CTX*>(ssl_ctx);
    const auto& tls = *static_cast<const TlsSettings*>(user);
    SSL_CTX_set1_cert_store(ctx, tls.roots);
    // A reply that ends with the connection may come without a TLS closure
    // alert; a body cut short is still caught by its declared length.
    SSL_CTX_set_options(ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
    // The name must be among the certificate's subject alternative names;
    // the subject's common name does not count.
    X509_VERIFY_PARAM* param = SSL_CTX_get0_param(ctx);
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NEVER_CHECK_SUBJECT);
    std::string host = tls.host;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) != 1) {
        X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size());
    }
    return CURLE_OK;
}

std::string HostOf(const std::string& url) {
    std::string host;
    if (CURLU* parsed = curl_url()) {
        char* part = nullptr;
        if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
            host = part;
            curl_free(part);
        }
        curl_url_cleanup(parsed);
    }
    return host;
}

// Resolves a Location value against the address it came from.
Result<std::string> ResolveLocation(const std::string& base, const std::string& location) {
    CURLU* url = curl_url();
    if (url == nullptr) return Error{"out of memory"};
    CURLUcode rc = curl_url_set(url, CURLUPART_URL, base.c_str(), 0);
    if (rc == CURLUE_OK) rc = curl_url_set(url, CURLUPART_URL, location.c_str(), 0);
    char* resolved = nullptr;
    if (rc == CURLUE_OK) rc = curl_url_get(url, CURLUPART_URL, &resolved, 0);
    curl_url_cleanup(url);
    if (rc != CURLUE_OK) {
        return Error{"failed to parse Location header \"" + location + "\": " +
                     curl_url_strerror(rc)};
    }
    std::string out(resolved);
    curl_free(resolved);
    return out;
}

}  // namespace

void HeaderFields::Set(std::string_view name, std::string value) {
    fields_.insert_or_assign(Canonical(name), std::move(value));
}

std::string HeaderFields::Canonical(std::string_view name) {
    std::string out(name);
    bool upper = true;
    for (char& c : out) {
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        upper = c == '-';
    }
    return out;
}

struct HttpClient::Impl {
    CURL* easy = nullptr;
    std::array<char, CURL_ERROR_SIZE> error{};
    TlsSettings tls;
};

HttpClient::HttpClient(TrustStore roots) : roots_(std::move(roots)), impl_(std::make_unique<Impl>()) {
    // The host's OpenSSL configuration file must not change what is trusted
    // or offered.
    OPENSSL_init_ssl(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr);
    // libcurl would write every session's secrets to the file this names.
    unsetenv("SSLKEYLOGFILE");
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* easy = curl_easy_init();
    impl_->easy = easy;
    if (easy == nullptr) return;
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, impl_->error.data());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_ENABLE_ALPN, 0L);
    curl_easy_setopt(easy, CURLOPT_SSLVERSION,
                     static_cast<long>(CURL_SSLVERSION_TLSv1_2 | CURL_SSLVERSION_MAX_TLSv1_3));
    // Key shares go with the first two groups, so common servers need no retry.
    curl_easy_setopt(easy, CURLOPT_SSL_EC_CURVES,
                     "*X25519MLKEM768:*X25519:secp256r1:secp384r1:secp521r1");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, OnTlsContext);
    impl_->tls.roots = roots_.store();
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &impl_->tls);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    // Big replies arrive in fewer, larger pieces than the default 16 KiB.
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024);
}

HttpClient::~HttpClient() {
    if (impl_->easy != nullptr) curl_easy_cleanup(impl_->easy);
}

Result<HttpReply> HttpClient::Do(const HttpRequest& request) {
    const std::string op = OperationName(request.method);
    CURL* easy = impl_->easy;
    if (easy == nullptr) return Error{op + " \"" + request.url + "\": cannot create a transfer"};
    const auto deadline = Clock::now() + kTimeout;
    std::string method = request.method;
    std::string url = request.url;
    const bool asks_gzip = !request.header.Has("Accept-Encoding") && !request.header.Has("Range");

    std::string location;  // of the last redirect, as the reply gave it
    for (int sent = 0;; ++sent) {
        // The request that would follow the tenth is named as the reply did.
        if (sent == kMaxRequests) {
            return Error{op + " \"" + location + "\": stopped after 10 redirects"};
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return Error{op + " \"" + url + "\": deadline of 5 s exceeded before the request"};
        }

        Exchange ex;
        ex.asks_gzip = asks_gzip;
        CurlSlist lines;
        BuildHeaderLines({method, url, request.header}, asks_gzip, lines);
        impl_->error[0] = '\0';
        impl_->tls.host = HostOf(url);
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        if (method == "POST") {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
        } else {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, lines.list);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &ex);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &ex);
        const CURLcode rc = curl_easy_perform(easy);
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);

        if (!ex.reply_error.empty()) return Error{op + " \"" + url + "\": " + ex.reply_error};
        if (ex.redirect_pending) {
            Result<std::string> next = ResolveLocation(url, ex.location);
            if (!next.ok()) return Error{op + " \"" + url + "\": " + next.error().message};
            url = std::move(next.value());
            location = std::move(ex.location);
            if (ex.status <= 303) method = "GET";  // 301, 302 and 303 turn into a GET
            continue;
        }
        if (!ex.body_error.empty()) return Error{ex.body_error};
        if (rc != CURLE_OK) {
            std::string cause = impl_->error[0] != '\0' ? impl_->error.data() : curl_easy_strerror(rc);
            if (ex.headers_done) return Error{cause};  // the body was being read
            return Error{op + " \"" + url + "\": " + cause};
        }
        if (ex.inflating) {
            if (auto error = ex.gzip.Finish()) return Error{*error};
        }
        return HttpReply{ex.status, std::move(ex.body)};
    }
}

}  // namespace pelmora
