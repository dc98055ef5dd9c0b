// A game server's answer as the API proxy takes it: the declared length and the body
// pieces against the answer cap, the body decoded by its declared character set, and
// the envelope the page receives, which must always be writable as JSON text.
//
// Input: two bytes of status, one of declared-length form, one of piece size, the
// Content-Type value up to the first newline, then the body.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/api_response.hpp"
#include "api/body_text.hpp"
#include "api/transfer_limits.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvaro::api;
    if (size < 4) {
        return 0;
    }
    // Status codes 0 to 699: the proxy hands on whatever code the server sent.
    const long code = ((data[0] << 8) | data[1]) % 700;
    std::string_view rest(reinterpret_cast<const char*>(data) + 4, size - 4);
    const auto newline = rest.find('\n');
    const std::string_view contentType = rest.substr(0, newline);
    const std::string_view body =
        newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);

    // A small cap so that inputs reach both sides of it.
    constexpr std::size_t kCap = 1024;
    BoundedBody held(kCap);
    curl_off_t declared = -1;
    switch (data[2] % 4) {
        case 0:
            break;  // none declared
        case 1:
            declared = static_cast<curl_off_t>(body.size());
            break;
        case 2:
            declared = static_cast<curl_off_t>(body.size()) + data[2] / 4 - 32;
            break;
        default:
            declared = static_cast<curl_off_t>(kCap) + data[2] / 4 - 32;
            break;
    }
    if (!held.acceptDeclaredLength(declared)) {
        return 0;
    }
    const std::size_t piece = std::max<std::size_t>(1, data[3]);
    for (std::size_t at = 0; at < body.size(); at += piece) {
        if (!held.append(body.substr(at, piece))) {
            return 0;
        }
    }
    // An exact-size copy, so that a read one byte past the body is reported (a string's
    // terminating NUL would hide it).
    const std::vector<char> exact(held.bytes().begin(), held.bytes().end());
    const std::string text = decodeBody(std::string_view(exact.data(), exact.size()), contentType);
    makeApiResponse(code, text).dump();
    declaredCharset(contentType);
    return 0;
}
