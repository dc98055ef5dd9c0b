#pragma once
// Calls into the server's App without a socket, as the HTTP layer hands requests to it.

#include <nlohmann/json.hpp>
#include <string>

#include "app.hpp"

namespace kelvaro::testing {

// `target` may carry a query after "?"; an empty token sends no Authorization header;
// a GET or a null body sends no body.
Request api_request(const std::string& method, const std::string& target, const std::string& token,
                    const nlohmann::json& body = nullptr);

struct Answer {
    int status;
    nlohmann::json body;  // discarded (not an object) when the answer is not JSON
    std::string error() const { return body.is_object() ? body.value("error", "") : ""; }
};

Answer call_app(App& app, const std::string& method, const std::string& target,
                const std::string& token, const nlohmann::json& body = nullptr);

// Registers `name` (mail name@example.test, password "long enough") and gives its token.
std::string sign_up(App& app, const std::string& name);

}  // namespace kelvaro::testing
