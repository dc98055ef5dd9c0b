#include "api/transfer_limits.hpp"

#include <gtest/gtest.h>

#include "api/curl_handles.hpp"
#include "api_loopback_server.hpp"

namespace kelvaro::api {
namespace {

using testing::LoopbackHttpServer;
using testing::RecordedRequest;

size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

TEST(RestrictProtocols, ATransferKeptToHttpsIsNeverRedirectedToHttp) {
    LoopbackHttpServer server([&server](const RecordedRequest& request) {
        if (request.target == "/start") {
            return "HTTP/1.1 302 Found\r\nLocation: " + server.origin() +
                   "/target\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        }
        return testing::httpResponse(200, "OK", "installer", "application/octet-stream");
    });
    ensureCurlInitialised();
    struct Case {
        bool httpsOnly;
        CURLcode result;
        std::size_t requests;
    };
    for (const Case& c : {Case{false, CURLE_OK, 2}, Case{true, CURLE_UNSUPPORTED_PROTOCOL, 1}}) {
        SCOPED_TRACE(c.httpsOnly ? "https only" : "http and https");
        const std::size_t before = server.requests().size();
        const EasyHandle easy(curl_easy_init());
        ASSERT_TRUE(easy);
        ASSERT_EQ(restrictProtocols(easy.get(), c.httpsOnly), CURLE_OK);
        // The loopback server speaks plain http only, so the first hop is let
        // through by hand in place of an https one: what is left to decide is
        // whether the redirect may lead to plain http.
        curl_easy_setopt(easy.get(), CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy.get(), CURLOPT_URL, (server.origin() + "/start").c_str());
        curl_easy_setopt(easy.get(), CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &discard);
        EXPECT_EQ(curl_easy_perform(easy.get()), c.result);
        EXPECT_EQ(server.requests().size() - before, c.requests);
    }
}

}  // namespace
}  // namespace kelvaro::api
