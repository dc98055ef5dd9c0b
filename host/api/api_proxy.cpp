#include "api/api_proxy.hpp"

#include <array>
#include <cctype>
#include <cstdio>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "api/api_response.hpp"
#include "api/body_text.hpp"
#include "api/curl_handles.hpp"

namespace kelvaro::api {

namespace {

constexpr std::string_view kShutDown = "the API proxy has shut down";

bool isControl(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
}

bool hasControl(std::string_view text) {
    for (const char c : text) {
        if (isControl(c)) {
            return true;
        }
    }
    return false;
}

// Control characters in a logged text are written as \xNN so that one call is
// always one log line.
std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (isControl(c)) {
            std::array<char, 5> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\x%02X", static_cast<unsigned char>(c));
            out.append(escaped.data());
        } else {
            out += c;
        }
    }
    return out;
}

std::string urlPart(CURLU* url, CURLUPart part, unsigned int flags = 0) {
    char* raw = nullptr;
    if (curl_url_get(url, part, &raw, flags) != CURLUE_OK || raw == nullptr) {
        return {};
    }
    const CurlText owned(raw);
    return std::string(owned.get());
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (std::tolower(x) != std::tolower(y)) {
            return false;
        }
    }
    return true;
}

// The endpoint is appended to the origin as it is, so it must not be able to
// move the request (and the player's token) to another host: it has to begin
// with "/" and the URL it makes must still name exactly the configured origin.
std::optional<std::string> endpointProblem(const ServerOrigin& origin, std::string_view endpoint,
                                           const std::string& url) {
    if (endpoint.empty() || endpoint.front() != '/') {
        return "the endpoint must begin with \"/\"";
    }
    const UrlHandle parsed(curl_url());
    if (!parsed) {
        return "out of memory";
    }
    const CURLUcode rc = curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_PATH_AS_IS);
    if (rc != CURLUE_OK) {
        return std::string("invalid URL: ") + curl_url_strerror(rc);
    }
    const std::string scheme = urlPart(parsed.get(), CURLUPART_SCHEME);
    const std::string host = urlPart(parsed.get(), CURLUPART_HOST);
    const std::string port = urlPart(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    const bool hasUser = !urlPart(parsed.get(), CURLUPART_USER).empty() ||
                         !urlPart(parsed.get(), CURLUPART_PASSWORD).empty();
    if (!equalsIgnoreCase(scheme, origin.scheme()) || !equalsIgnoreCase(host, origin.host()) ||
        port != std::to_string(origin.port()) || hasUser) {
        return "the endpoint leads away from the game server origin";
    }
    return std::nullopt;
}

// One call from the moment its handle is built until its reply is settled.
struct Transfer {
    Transfer(std::size_t maxAnswerBytes, HeaderLimits headerLimits)
        : responseBody(maxAnswerBytes), headerGuard(headerLimits) {}

    EasyHandle easy;
    HeaderList headers;
    std::string requestBody;  // libcurl reads it in place: it lives as long as the handle
    BoundedBody responseBody;
    HeaderGuard headerGuard;
    bool lengthChecked = false;
    std::array<char, CURL_ERROR_SIZE> error{};
    bridge::Reply reply;

    // Why the transfer failed: our own limits first, since a refusal of ours
    // reaches libcurl only as a write error.
    std::string failure(CURLcode result) const {
        if (responseBody.refused()) {
            return "the answer is larger than " + sizeText(responseBody.cap());
        }
        std::string headerProblem = headerGuard.problem(result);
        return headerProblem.empty() ? failureText(result, error.data()) : headerProblem;
    }
};

// Returning fewer bytes than given makes libcurl stop the transfer at once with
// a write error.
std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    try {
        if (!transfer->lengthChecked) {
            transfer->lengthChecked = true;
            curl_off_t length = -1;
            curl_easy_getinfo(transfer->easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            if (!transfer->responseBody.acceptDeclaredLength(length)) {
                return 0;
            }
        }
        return transfer->responseBody.append(std::string_view(data, bytes)) ? bytes : 0;
    } catch (...) {
        return 0;
    }
}

}  // namespace

struct ApiProxy::Impl {
    Impl(ServerOrigin o, std::ostream& l, ApiProxyLimits lim)
        : origin(std::move(o)), log(l), limits(lim) {}

    void logLine(const std::string& line) {
        const std::lock_guard lock(logMutex);
        log << line << '\n' << std::flush;
    }

    void fail(const bridge::Reply& reply, const std::string& description) {
        logLine("Request error: " + description);
        reply.reject("Request failed: " + description);
    }

    std::unique_ptr<Transfer> prepare(const ApiCall& call, const std::string& url,
                                      bridge::Reply reply, std::string& problem);
    void submit(std::unique_ptr<Transfer> transfer);
    void run();
    void complete(Transfer& transfer, CURLcode result);

    const ServerOrigin origin;
    std::ostream& log;
    const ApiProxyLimits limits;
    std::mutex logMutex;

    MultiHandle multi;
    std::mutex queueMutex;
    std::vector<std::unique_ptr<Transfer>> queued;  // waiting to join the multi handle
    bool stopping = false;
    std::thread thread;
};

std::unique_ptr<Transfer> ApiProxy::Impl::prepare(const ApiCall& call, const std::string& url,
                                                  bridge::Reply reply, std::string& problem) {
    auto transfer = std::make_unique<Transfer>(limits.maxAnswerBytes, limits.headers);
    transfer->reply = std::move(reply);
    transfer->easy.reset(curl_easy_init());
    CURL* easy = transfer->easy.get();
    if (easy == nullptr) {
        problem = "could not create an HTTP client";
        return nullptr;
    }

    if (call.token) {
        if (hasControl(*call.token)) {
            // The value itself is never repeated: it is a secret.
            problem = "the bearer token contains a control character, which a header cannot hold";
            return nullptr;
        }
        if (!transfer->headers.append(("Authorization: Bearer " + *call.token).c_str())) {
            problem = "out of memory";
            return nullptr;
        }
    }
    // "Expect:" stops libcurl from adding its own Expect header to large bodies.
    if (!transfer->headers.append("Content-Type: application/json") ||
        !transfer->headers.append("Expect:")) {
        problem = "out of memory";
        return nullptr;
    }

    CURLcode rc = CURLE_OK;
    const auto set = [&](CURLoption option, auto value) {
        if (rc == CURLE_OK) {
            rc = curl_easy_setopt(easy, option, value);
        }
    };
    set(CURLOPT_URL, url.c_str());
    set(CURLOPT_PATH_AS_IS, 1L);  // the endpoint goes out exactly as given
    if (rc == CURLE_OK) {
        rc = restrictProtocols(easy, false);
    }
    set(CURLOPT_NOSIGNAL, 1L);
    // Nothing is shared with other calls: a new connection each time, closed
    // afterwards, no cached name lookup and no resumed TLS session.
    set(CURLOPT_FRESH_CONNECT, 1L);
    set(CURLOPT_FORBID_REUSE, 1L);
    set(CURLOPT_DNS_CACHE_TIMEOUT, 0L);
    set(CURLOPT_SSL_SESSIONID_CACHE, 0L);
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
    set(CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytes);
    set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.lowSpeedWindow.count()));
    set(CURLOPT_HTTPHEADER, transfer->headers.get());
    set(CURLOPT_WRITEFUNCTION, &collectBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(transfer.get()));
    set(CURLOPT_ERRORBUFFER, transfer->error.data());
    if (rc == CURLE_OK) {
        rc = transfer->headerGuard.install(easy);
    }
    set(CURLOPT_PRIVATE, static_cast<void*>(transfer.get()));

    // POST and PUT always carry a body, empty when none was given, so that the
    // server sees "Content-Length: 0"; GET and DELETE carry one only when given.
    const bool withBody = call.body.has_value() || call.method == "POST" || call.method == "PUT";
    transfer->requestBody = call.body.value_or(std::string());
    if (call.method == "POST") {
        set(CURLOPT_POST, 1L);
    } else {
        set(CURLOPT_CUSTOMREQUEST, call.method.c_str());
    }
    if (withBody) {
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->requestBody.size()));
        set(CURLOPT_POSTFIELDS, transfer->requestBody.data());
    }
    if (rc != CURLE_OK) {
        problem = curl_easy_strerror(rc);
        return nullptr;
    }
    return transfer;
}

void ApiProxy::Impl::submit(std::unique_ptr<Transfer> transfer) {
    {
        const std::lock_guard lock(queueMutex);
        if (!stopping) {
            queued.push_back(std::move(transfer));
        }
    }
    if (transfer) {  // still ours: the proxy is shutting down
        transfer->reply.reject("Request failed: " + std::string(kShutDown));
        return;
    }
    curl_multi_wakeup(multi.get());
}

void ApiProxy::Impl::complete(Transfer& transfer, CURLcode result) {
    try {
        // Only a whole answer is answered: one cut short, stalled or refused by
        // the limits fails even when its status has arrived, so the page never
        // takes a part of an answer (or nothing) for the server's word.
        if (result != CURLE_OK) {
            fail(transfer.reply, transfer.failure(result));
            return;
        }
        long code = 0;
        curl_easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &code);
        const char* contentType = nullptr;
        curl_easy_getinfo(transfer.easy.get(), CURLINFO_CONTENT_TYPE, &contentType);
        const std::string body =
            decodeBody(transfer.responseBody.bytes(), contentType != nullptr ? contentType : "");
        logLine("Response status: " + statusText(code));
        transfer.reply.resolve(makeApiResponse(code, body));
    } catch (const std::exception& e) {
        transfer.reply.reject(std::string("Request failed: ") + e.what());
    } catch (...) {
        transfer.reply.reject("Request failed: internal error");
    }
}

void ApiProxy::Impl::run() {
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
    std::vector<std::unique_ptr<Transfer>> arrived;
    for (;;) {
        {
            const std::lock_guard lock(queueMutex);
            if (stopping) {
                break;
            }
            arrived.swap(queued);
        }
        for (auto& transfer : arrived) {
            const CURLMcode added = curl_multi_add_handle(multi.get(), transfer->easy.get());
            if (added != CURLM_OK) {
                fail(transfer->reply, curl_multi_strerror(added));
                continue;
            }
            CURL* key = transfer->easy.get();
            active.emplace(key, std::move(transfer));
        }
        arrived.clear();

        int running = 0;
        curl_multi_perform(multi.get(), &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            const CURLcode result = message->data.result;
            const auto found = active.find(message->easy_handle);
            if (found == active.end()) {
                continue;
            }
            std::unique_ptr<Transfer> transfer = std::move(found->second);
            active.erase(found);
            curl_multi_remove_handle(multi.get(), transfer->easy.get());
            complete(*transfer, result);
        }
        // Returns early for socket activity, libcurl's own timers, or a wake-up
        // from submit() or the destructor.
        curl_multi_poll(multi.get(), nullptr, 0, 60'000, nullptr);
    }
    for (auto& [easy, transfer] : active) {
        curl_multi_remove_handle(multi.get(), easy);
        transfer->reply.reject("Request failed: " + std::string(kShutDown));
    }
}

ApiProxy::ApiProxy(ServerOrigin origin, std::ostream& log, ApiProxyLimits limits)
    : impl_(std::make_unique<Impl>(std::move(origin), log, limits)) {
    ensureCurlInitialised();
    impl_->multi.reset(curl_multi_init());
    if (!impl_->multi) {
        throw std::runtime_error("could not create the API proxy's transfer handle");
    }
    // Transfers never share a connection, not even as streams of one HTTP/2
    // connection.
    curl_multi_setopt(impl_->multi.get(), CURLMOPT_PIPELINING, CURLPIPE_NOTHING);
    impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
}

ApiProxy::~ApiProxy() {
    {
        const std::lock_guard lock(impl_->queueMutex);
        impl_->stopping = true;
    }
    curl_multi_wakeup(impl_->multi.get());
    impl_->thread.join();
    for (auto& transfer : impl_->queued) {
        transfer->reply.reject("Request failed: " + std::string(kShutDown));
    }
}

const ServerOrigin& ApiProxy::origin() const {
    return impl_->origin;
}

void ApiProxy::request(const ApiCall& call, bridge::Reply reply) {
    const std::string url = impl_->origin.text() + call.endpoint;
    impl_->logLine("API Request: " + printable(call.method) + " " + printable(url));

    if (call.method != "GET" && call.method != "POST" && call.method != "PUT" &&
        call.method != "DELETE") {
        reply.reject("Invalid method");
        return;
    }
    if (const auto problem = endpointProblem(impl_->origin, call.endpoint, url)) {
        impl_->fail(reply, *problem);
        return;
    }
    std::string problem;
    std::unique_ptr<Transfer> transfer = impl_->prepare(call, url, reply, problem);
    if (!transfer) {
        impl_->fail(reply, problem);
        return;
    }
    impl_->submit(std::move(transfer));
}

}  // namespace kelvaro::api
