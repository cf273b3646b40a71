// SPDX-License-Identifier: MIT
// The HTTPS client over libcurl: the request's header lines, the redirect
// loop and the one deadline are ours; framing, body and TLS have their units.
#include "rates/transport/http_client.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <array>
#include <cstdlib>
#include <new>
#include <optional>
#include <utility>

#include "errors/internal_error.h"
#include "errors/out_of_memory.h"
#include "rates/transport/deadline.h"
#include "rates/transport/reply_body.h"
#include "rates/transport/reply_framing.h"
#include "rates/transport/tls_settings.h"
#include "text/ascii.h"
#include "text/quote.h"

namespace pelmora::rates::transport {
namespace {

// Big replies arrive in fewer, larger pieces than libcurl's default 16 KiB.
constexpr long kReceiveBufferBytes = 256 * 1024;

std::string_view MethodName(HttpMethod method) { return method == HttpMethod::kPost ? "POST" : "GET"; }

// "Post": how a failed request is named in its error message.
std::string OperationName(HttpMethod method) {
    std::string op(MethodName(method));
    for (std::size_t i = 1; i < op.size(); ++i) op[i] = text::ToLowerAscii(op[i]);
    return op;
}

struct CurlSlist {
    curl_slist* list = nullptr;
    ~CurlSlist() { curl_slist_free_all(list); }
    // A line that cannot be kept fails the request: none is left out.
    void Append(const std::string& line) {
        curl_slist* grown = curl_slist_append(list, line.c_str());
        if (grown == nullptr) throw std::bad_alloc();
        list = grown;
    }
};

// The header lines in the order they travel, after Host (which libcurl
// writes from the address): User-Agent, Content-Length for a POST, the other
// fields in ascending byte order of their names, and Accept-Encoding when the
// client asks for gzip itself. The caller's own Content-Length is never
// written: the client states the length of the body it sends.
void BuildHeaderLines(HttpMethod method, const HeaderFields& header, bool asks_gzip, CurlSlist& lines) {
    const auto& fields = header.fields();
    if (auto ua = fields.find("User-Agent"); ua != fields.end()) {
        lines.Append("User-Agent: " + ua->second);
    }
    if (method == HttpMethod::kPost) lines.Append("Content-Length: 0");
    for (const auto& [name, value] : fields) {
        if (name == "Host" || name == "User-Agent" || name == "Content-Length") continue;
        lines.Append(name + ": " + value);
    }
    if (asks_gzip) lines.Append("Accept-Encoding: gzip");
}

// One request and its reply, as the transfer callbacks see them.
struct Exchange {
    Exchange(bool asks_gzip, const Deadline& transfer_deadline) : framing(asks_gzip), deadline(transfer_deadline) {}

    ReplyFraming framing;
    ReplyBody body;
    const Deadline& deadline;
    bool redirect = false;  // the reply is a redirect to follow
    std::string malformed;  // why the reply is malformed, when it is
    // Memory ran out (a throw) in a callback: the cause is made once the
    // transfer has ended.
    bool header_out_of_memory = false;
    bool body_failed = false;  // body.error() says why
    bool body_out_of_memory = false;
    // What a callback threw (a bug), held until libcurl has returned.
    errors::HeldException held;
};

// The options of one request; the first failure, if one fails.
CURLcode SetRequestOptions(CURL* easy, HttpMethod method, curl_slist* header_lines, std::chrono::milliseconds left,
                           Exchange& ex) {
    const bool post = method == HttpMethod::kPost;
    for (const CURLcode rc : {
             post ? curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "") : curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L),
             post ? curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L) : CURLE_OK,
             post ? curl_easy_setopt(easy, CURLOPT_POST, 1L) : CURLE_OK,
             curl_easy_setopt(easy, CURLOPT_HTTPHEADER, header_lines),
             curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count())),
             curl_easy_setopt(easy, CURLOPT_HEADERDATA, &ex),
             curl_easy_setopt(easy, CURLOPT_WRITEDATA, &ex),
         }) {
        if (rc != CURLE_OK) return rc;
    }
    return CURLE_OK;
}

// Nothing may be thrown through libcurl: the callbacks turn a failure into
// a state of the exchange and end the transfer.
std::size_t TakeHeader(Exchange& ex, std::string_view data) {
    const std::size_t n = data.size();
    return errors::UnlessOutOfMemory(
        [&]() -> std::size_t {
            switch (ex.framing.Take(data)) {
                case ReplyFraming::Step::kMore: return n;
                case ReplyFraming::Step::kBody:
                    if (ex.body.Start(ex.framing.inflate(), ex.framing.content_length(), ex.deadline)) return n;
                    ex.body_failed = true;
                    return 0;
                case ReplyFraming::Step::kRedirect:
                    ex.redirect = true;
                    return 0;  // ends this transfer; the redirect body is of no use
                case ReplyFraming::Step::kMalformed: ex.malformed = ex.framing.error(); return 0;
            }
            return 0;
        },
        [&] {
            ex.header_out_of_memory = true;
            return std::size_t{0};
        });
}

std::size_t TakeBody(Exchange& ex, std::string_view data) {
    const std::size_t n = data.size();
    return errors::UnlessOutOfMemory(
        [&]() -> std::size_t {
            if (!ex.framing.header_complete()) {
                ex.malformed = "reply body before its header block was complete";
                return 0;
            }
            if (ex.body.Append(data)) return n;
            ex.body_failed = true;
            return 0;
        },
        [&] {
            ex.body_out_of_memory = true;
            return std::size_t{0};
        });
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& ex = *static_cast<Exchange*>(user);
    return ex.held.Catch([&] { return TakeHeader(ex, std::string_view(data, size * count)); }, std::size_t{0});
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& ex = *static_cast<Exchange*>(user);
    return ex.held.Catch([&] { return TakeBody(ex, std::string_view(data, size * count)); }, std::size_t{0});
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

// `Post "<url>": <cause>`: the message of a request that failed before its
// reply arrived. The address is quoted so that none of its bytes (from a
// Location, say) can break the line or reach the terminal as a control.
std::string RequestFailure(std::string_view op, std::string_view url, std::string_view cause) {
    return std::string(op) + " " + text::Quote(url) + ": " + std::string(cause);
}

// Resolves a Location value against the address it came from.
errors::Result<std::string> ResolveLocation(const std::string& base, const std::string& location) {
    CURLU* url = curl_url();
    if (url == nullptr) return errors::Error{"out of memory"};
    CURLUcode rc = curl_url_set(url, CURLUPART_URL, base.c_str(), 0);
    if (rc == CURLUE_OK) rc = curl_url_set(url, CURLUPART_URL, location.c_str(), 0);
    char* resolved = nullptr;
    if (rc == CURLUE_OK) rc = curl_url_get(url, CURLUPART_URL, &resolved, 0);
    curl_url_cleanup(url);
    if (rc != CURLUE_OK) {
        return errors::Error{"failed to parse Location header " + text::Quote(location) + ": " + curl_url_strerror(rc)};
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
        c = upper ? text::ToUpperAscii(c) : text::ToLowerAscii(c);
        upper = c == '-';
    }
    return out;
}

struct HttpClient::Impl {
    explicit Impl(RootsSource source) : roots_source(source) {}

    // The transfer, set up by the first call; the cause when it cannot be.
    errors::Result<CURL*> Transfer();

    RootsSource roots_source;
    std::optional<TrustStore> roots;
    CURL* easy = nullptr;
    std::array<char, CURL_ERROR_SIZE> error{};
    TlsSettings tls;
};

errors::Result<CURL*> HttpClient::Impl::Transfer() {
    if (easy != nullptr) return easy;
    // Before any other OpenSSL call: once OpenSSL is initialised without its
    // configuration file, no later call loads the host's (libcurl's own
    // initialisation asks for it), however OpenSSL was built.
    if (OPENSSL_init_ssl(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr) != 1) {
        return errors::Error{"cannot initialise OpenSSL"};
    }
    // libcurl would write every session's secrets to the file the first
    // names; c-ares would take the second's file for /etc/hosts. Neither
    // library's own settings reach the tool.
    unsetenv("SSLKEYLOGFILE");
    unsetenv("CARES_HOSTS");
    if (const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT); rc != CURLE_OK) {
        return errors::Error{std::string("cannot initialise libcurl: ") + curl_easy_strerror(rc)};
    }
    if (!roots) {
        errors::Result<TrustStore> made = roots_source();
        if (!made.ok()) return made.error();
        roots.emplace(std::move(made.value()));
    }
    CURL* handle = curl_easy_init();
    if (handle == nullptr) return errors::Error{"cannot create a transfer"};
    // No proxy, whatever the environment names: an empty proxy and no host
    // to use one for. A libcurl built without proxies knows neither option.
    for (const CURLcode rc :
         {curl_easy_setopt(handle, CURLOPT_PROXY, ""), curl_easy_setopt(handle, CURLOPT_NOPROXY, "*")}) {
        if (rc != CURLE_OK && rc != CURLE_UNKNOWN_OPTION) {
            curl_easy_cleanup(handle);
            return errors::Error{std::string("cannot turn proxies off: ") + curl_easy_strerror(rc)};
        }
    }
    tls.trust = &*roots;
    // Rates travel over TLS only: a redirect to plain http is refused by the
    // redirect loop, and the transfer would not speak it either.
    for (const CURLcode rc : {
             curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error.data()),
             curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L),
             curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https"),
             curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L),
             curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)),
             curl_easy_setopt(handle, CURLOPT_HTTP_CONTENT_DECODING, 0L),
             ApplyTlsSettings(handle, tls),
             curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnHeader),
             curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody),
             curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, kReceiveBufferBytes),
         }) {
        if (rc != CURLE_OK) {
            curl_easy_cleanup(handle);
            return errors::Error{std::string("cannot set up the transfer: ") + curl_easy_strerror(rc)};
        }
    }
    easy = handle;
    return easy;
}

HttpClient::HttpClient(RootsSource roots) : impl_(std::make_unique<Impl>(roots)) {}

HttpClient::~HttpClient() {
    if (impl_->easy != nullptr) curl_easy_cleanup(impl_->easy);
}

errors::Result<HttpReply> HttpClient::Do(const HttpRequest& request) {
    // A failure is named after the first request's method, also when a
    // redirect has turned it into another.
    const std::string op = OperationName(request.method);
    errors::Result<CURL*> transfer = impl_->Transfer();
    if (!transfer.ok()) return errors::Error{RequestFailure(op, request.url, transfer.error().message)};
    CURL* easy = transfer.value();
    const Deadline deadline = Deadline::After(kTimeout);
    HttpMethod method = request.method;
    std::string url = request.url;
    const bool asks_gzip = !request.header.Has("Accept-Encoding") && !request.header.Has("Range");

    std::string location;  // of the last redirect, as the reply gave it
    for (int sent = 0;; ++sent) {
        // The request that would follow the last one allowed is named as the
        // reply did.
        if (sent == kMaxRequests) {
            return errors::Error{
                RequestFailure(op, location, "stopped after " + std::to_string(kMaxRequests) + " redirects")};
        }
        // Anyone on the way could answer a plain http request: the rates
        // must come from a server the roots vouch for.
        if (sent > 0 && url.starts_with("http://")) {
            return errors::Error{RequestFailure(op, url, "redirect to plain http refused")};
        }
        const std::chrono::milliseconds left = deadline.Left();
        if (left.count() <= 0) return errors::Error{RequestFailure(op, url, deadline.Exceeded("before the request"))};

        Exchange ex(asks_gzip, deadline);
        CurlSlist lines;
        BuildHeaderLines(method, request.header, asks_gzip, lines);
        impl_->error[0] = '\0';
        if (!impl_->tls.SetHost(HostOf(url))) {
            return errors::Error{RequestFailure(op, url, "no host name to check the certificate against")};
        }
        if (const CURLcode rc = curl_easy_setopt(easy, CURLOPT_URL, url.c_str()); rc != CURLE_OK) {
            return errors::Error{RequestFailure(op, url, text::EscapeUnprintable(curl_easy_strerror(rc)))};
        }
        const CURLcode set = SetRequestOptions(easy, method, lines.list, left, ex);
        const CURLcode rc = set == CURLE_OK ? curl_easy_perform(easy) : set;
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
        // A bug in a callback goes on up once libcurl and OpenSSL are left.
        ex.held.Rethrow();
        impl_->tls.held.Rethrow();
        impl_->roots->RethrowHeld();
        if (set != CURLE_OK) {
            return errors::Error{
                RequestFailure(op, url, std::string("cannot set up the request: ") + curl_easy_strerror(set))};
        }
        if (impl_->tls.refusal_out_of_memory) {
            return errors::Error{RequestFailure(op, url, errors::OutOfMemory("checking the certificate's root"))};
        }
        if (impl_->tls.refusal) return errors::Error{RequestFailure(op, url, *impl_->tls.refusal)};

        if (!ex.malformed.empty()) return errors::Error{RequestFailure(op, url, ex.malformed)};
        if (ex.header_out_of_memory) {
            return errors::Error{RequestFailure(op, url, errors::OutOfMemory("reading the reply header"))};
        }
        if (ex.redirect) {
            errors::Result<std::string> next = ResolveLocation(url, ex.framing.location());
            if (!next.ok()) return errors::Error{RequestFailure(op, url, next.error().message)};
            url = std::move(next.value());
            location = ex.framing.location();
            if (RedirectTurnsIntoGet(ex.framing.status())) method = HttpMethod::kGet;
            continue;
        }
        if (ex.body_failed) return errors::Error{ex.body.error()};
        if (ex.body_out_of_memory) return errors::Error{errors::OutOfMemory(ReplyBody::kTask)};
        if (rc != CURLE_OK) {
            // libcurl's message may repeat what the server sent (a field's
            // value, a host name): it reaches the terminal escaped.
            const std::string cause =
                text::EscapeUnprintable(impl_->error[0] != '\0' ? impl_->error.data() : curl_easy_strerror(rc));
            if (ex.framing.header_complete()) return errors::Error{cause};  // the body was being read
            return errors::Error{RequestFailure(op, url, cause)};
        }
        // The connection ended before the header block did: no reply arrived.
        if (!ex.framing.header_complete()) {
            return errors::Error{RequestFailure(op, url, "reply ended before its header block was complete")};
        }
        if (!ex.body.Finish()) return errors::Error{ex.body.error()};
        return HttpReply{ex.framing.status(), std::move(ex.body.bytes())};
    }
}

}  // namespace pelmora::rates::transport
