/*
 * Builds requests in memory, passes them straight to App::handle and parses what comes back.
 * Signing up goes through the same call as other requests, and nothing is kept between calls, so
 * the caller carries the token along.
 */
#include "app_call.hpp"

#include <gtest/gtest.h>

namespace kelvaro::testing {

Request api_request(const std::string& method, const std::string& target, const std::string& token,
                    const nlohmann::json& body) {
    Request req;
    req.method = method;
    // "/a?x=1" splits into path "/a" and query "x=1"; without a "?" the whole target is the path,
    // because substr accepts npos as "to the end".
    std::size_t q = target.find('?');
    req.path = target.substr(0, q);
    req.query = q == std::string::npos ? "" : target.substr(q + 1);
    req.authorization = token.empty() ? "" : "Bearer " + token;
    req.body = method == "GET" || body.is_null() ? "" : body.dump();
    return req;
}

Answer call_app(App& app, const std::string& method, const std::string& target,
                const std::string& token, const nlohmann::json& body) {
    Response r = app.handle(api_request(method, target, token, body));
    // The false turns off parse exceptions, so text that is not JSON gives a discarded value
    // instead of ending the test.
    return Answer{r.status, nlohmann::json::parse(r.body, nullptr, false)};
}

std::string sign_up(App& app, const std::string& name) {
    Answer a = call_app(
        app, "POST", "/api/auth/register", "",
        {{"username", name}, {"email", name + "@example.test"}, {"password", "long enough"}});
    EXPECT_EQ(a.status, 201) << a.body;
    return a.body.value("token", "");
}

}  // namespace kelvaro::testing
