#pragma once
// A small blocking HTTP client for the tests, one connection per request.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace kelvaro::testing {

struct HttpResult {
    int status = 0;
    std::string body;
    std::string content_length;  // header as sent, empty when absent
    std::string retry_after;     // header as sent, empty when absent
    nlohmann::json json() const { return nlohmann::json::parse(body, nullptr, false); }
};

HttpResult http(std::uint16_t port, const std::string& method, const std::string& target,
                const std::string& body = "", const std::string& token = "");

inline HttpResult get(std::uint16_t port, const std::string& target,
                      const std::string& token = "") {
    return http(port, "GET", target, "", token);
}
inline HttpResult post(std::uint16_t port, const std::string& target, const nlohmann::json& body,
                       const std::string& token = "") {
    return http(port, "POST", target, body.dump(), token);
}

// Sends raw bytes and returns the first answer's status (0 when the connection closed).
int raw_status(std::uint16_t port, const std::string& bytes);

// Registers a fresh account and returns its token.
std::string register_user(std::uint16_t port, const std::string& name);

}  // namespace kelvaro::testing
