/*
 * Checks the text of a server address, splits it into scheme, host and port, and builds the
 * client's other addresses from the result. parse fills the fields in order, and a failed check
 * throws through fail, so a caller never receives a half-filled origin. The stored text is put
 * together again from the normalised parts, not copied from the input, and the endpoint methods
 * build on those parts.
 */
#include "api/server_origin.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace kelvaro::api {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isHostNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.';
}

// Being noreturn, it lets parse carry on after each check as if the condition held.
[[noreturn]] void fail(std::string_view text, std::string_view why) {
    std::string message = "invalid game server origin \"";
    message.append(text).append("\": ").append(why);
    message.append(" (expected scheme://host or scheme://host:port, scheme http or https)");
    throw std::invalid_argument(message);
}

}  // namespace

ServerOrigin ServerOrigin::parse(std::string_view text) {
    ServerOrigin origin;
    const auto schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos) {
        fail(text, "missing scheme");
    }
    origin.scheme_ = lower(text.substr(0, schemeEnd));
    if (origin.scheme_ != "http" && origin.scheme_ != "https") {
        fail(text, "scheme must be http or https");
    }
    std::string_view rest = text.substr(schemeEnd + 3);
    if (!rest.empty() && rest.back() == '/') {
        rest.remove_suffix(1);  // "https://host/" names the same origin
    }
    if (rest.find_first_of("/?#@\\") != std::string_view::npos) {
        fail(text, "an origin has no path, query, fragment or user name");
    }

    std::string_view host = rest;
    std::string_view port;
    // An IPv6 address contains colons itself, so the port is looked for only after the bracket:
    // "[::1]:8080" gives host "[::1]" and port "8080".
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        if (close == std::string_view::npos) {
            fail(text, "unclosed IPv6 address");
        }
        host = rest.substr(0, close + 1);
        std::string_view after = rest.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                fail(text, "unexpected text after the host");
            }
            port = after.substr(1);
        }
        const std::string_view inner = host.substr(1, host.size() - 2);
        if (inner.empty() || !std::all_of(inner.begin(), inner.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.';
            })) {
            fail(text, "invalid IPv6 address");
        }
    } else {
        // Splits at the first colon; a second one ends up in port and fails the digit check.
        const auto colon = rest.find(':');
        if (colon != std::string_view::npos) {
            host = rest.substr(0, colon);
            port = rest.substr(colon + 1);
        }
        // The empty test must come first, since front() and back() need at least one character.
        if (host.empty() || !std::all_of(host.begin(), host.end(), isHostNameChar) ||
            host.front() == '.' || host.back() == '.' ||
            host.find("..") != std::string_view::npos) {
            fail(text, "invalid host name");
        }
    }

    origin.host_ = lower(host);
    origin.port_ = origin.secure() ? 443 : 80;
    origin.authority_ = origin.host_;
    // rest is longer than host exactly when a colon followed the host, so "host:" with no digits
    // is rejected instead of getting the default port.
    if (rest.size() > host.size()) {
        if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c)) != 0;
            })) {
            fail(text, "invalid port");
        }
        // At most five digits reach stoi, so it cannot overflow. Printing the number again drops
        // leading zeros: "0443" becomes ":443".
        const int value = std::stoi(std::string(port));
        if (value < 1 || value > 65535) {
            fail(text, "port out of range");
        }
        origin.port_ = static_cast<std::uint16_t>(value);
        origin.authority_ += ":" + std::to_string(value);
    }
    origin.text_ = origin.scheme_ + "://" + origin.authority_;
    return origin;
}

std::string ServerOrigin::updateEndpoint(std::string_view platform, std::string_view arch,
                                         std::string_view version) const {
    // text_ has no trailing slash, so the path's own slash is the single separator.
    std::string url = text_;
    url.append("/api/updates/").append(platform).append("/").append(arch).append("/");
    url.append(version);
    return url;
}

std::string ServerOrigin::chatEndpoint() const {
    return std::string(secure() ? "wss" : "ws") + "://" + authority_ + "/ws";
}

}  // namespace kelvaro::api
