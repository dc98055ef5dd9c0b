// The server origin setting (a command-line flag or the environment) through its
// parser and the addresses derived from it.

#include "api/server_origin.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using kelvaro::api::ServerOrigin;
    try {
        const auto origin =
            ServerOrigin::parse(std::string_view(reinterpret_cast<const char*>(data), size));
        origin.updateEndpoint("linux", "x86_64", "2.1.0");
        origin.chatEndpoint();
        // An origin the parser accepted reads back as itself.
        if (!(ServerOrigin::parse(origin.text()) == origin)) {
            std::fprintf(stderr, "origin %s does not read back as itself\n", origin.text().c_str());
            std::abort();
        }
    } catch (const std::invalid_argument&) {
        // Refused with a message: start-up stops with it.
    }
    return 0;
}
