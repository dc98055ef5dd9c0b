#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvaro::api {

// The game server's origin: scheme, host and optional port, nothing else. Every
// server address the client uses (API base, update endpoint, chat endpoint) is
// derived from this one value.
class ServerOrigin {
  public:
    // Throws std::invalid_argument with a message naming the problem.
    static ServerOrigin parse(std::string_view text);

    const std::string& text() const { return text_; }      // e.g. "https://play.example:8443"
    const std::string& scheme() const { return scheme_; }  // "http" or "https"
    const std::string& host() const { return host_; }      // lower case; IPv6 keeps its brackets
    std::uint16_t port() const { return port_; }           // explicit or the scheme's default
    bool secure() const { return scheme_ == "https"; }
    // Host plus ":port" when the port was given explicitly.
    const std::string& authority() const { return authority_; }

    const std::string& apiBase() const { return text_; }
    std::string updateEndpoint(std::string_view platform, std::string_view arch,
                               std::string_view version) const;
    std::string chatEndpoint() const;

    bool operator==(const ServerOrigin&) const = default;

  private:
    std::string text_;
    std::string scheme_;
    std::string host_;
    std::string authority_;
    std::uint16_t port_ = 0;
};

}  // namespace kelvaro::api
