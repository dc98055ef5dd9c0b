#include "app/csp.hpp"

namespace kelvaro::app {

std::string contentSecurityPolicy(const Settings& settings,
                                  const std::vector<std::string>& scriptSources) {
    const api::ServerOrigin& origin = settings.serverOrigin;
    const std::string& authority = origin.authority();
    const std::string secureOrigin = "https://" + authority;
    const std::string dev = settings.devServerHost + ":25565";

    std::string connect = "'self' " + secureOrigin;
    // Subdomains of an IP address make no sense; only a named host has them.
    if (origin.host().front() != '[' &&
        origin.host().find_first_not_of("0123456789.") != std::string::npos) {
        connect += " https://*." + authority;
    }
    connect += " wss://" + authority;
    // The page opens the chat socket itself; a plain-HTTP server speaks plain WebSocket,
    // and only its chat endpoint is admitted in that form.
    if (!origin.secure()) {
        connect += " " + origin.chatEndpoint();
    }
    connect += " http://" + dev + " ws://" + dev;
    connect += " http://localhost:* ws://localhost:* http://127.0.0.1:* ws://127.0.0.1:*";

    std::string policy;
    policy += "default-src 'self'; ";
    policy += "connect-src " + connect + "; ";
    policy += "img-src 'self' data: blob: " + secureOrigin + "; ";
    policy += "style-src 'self' 'unsafe-inline'; ";
    policy += "script-src 'self'";
    for (const std::string& source : scriptSources) {
        policy += " " + source;
    }
    policy += "; ";
    policy += "font-src 'self' data:";
    return policy;
}

}  // namespace kelvaro::app
