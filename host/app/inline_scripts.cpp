/*
 * Collects the policy sources for a page's inline scripts, in page order, by scanning the text for
 * script elements and hashing what lies between their tags. The scan is a plain case-sensitive
 * search, not an HTML parser, so it counts on lower-case tags. An element with no end stops the
 * scan, and the sources found so far are returned.
 */
#include "app/inline_scripts.hpp"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace kelvaro::app {
namespace {

std::string sha256Source(std::string_view text) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(text.data()),
                       text.size());
    // The encoded length includes the closing zero, so the array can be read as a C string: 32
    // digest bytes give 44 characters plus that zero.
    std::array<char,
               sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)>
        base64{};
    sodium_bin2base64(base64.data(), base64.size(), digest.data(), digest.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    return "'sha256-" + std::string(base64.data()) + "'";
}

}  // namespace

std::vector<std::string> inlineScriptSources(std::string_view html) {
    // A repeated call returns 1 rather than 0, so only a negative result is a failure.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium could not be initialised");
    }
    std::vector<std::string> sources;
    constexpr std::string_view kOpen = "<script";
    constexpr std::string_view kClose = "</script>";
    for (auto at = html.find(kOpen); at != std::string_view::npos; at = html.find(kOpen, at)) {
        const auto tagEnd = html.find('>', at);
        if (tagEnd == std::string_view::npos) {
            break;
        }
        const std::string_view tag = html.substr(at, tagEnd - at);
        // "<scripts" or "<script-x" name other elements: look on after their tag.
        const char after = tag.size() > kOpen.size() ? tag[kOpen.size()] : '>';
        if (after != '>' && after != ' ' && after != '\t' && after != '\n') {
            at = tagEnd;
            continue;
        }
        const auto close = html.find(kClose, tagEnd);
        if (close == std::string_view::npos) {
            break;
        }
        // With a src the element's text is not its script.
        if (tag.find(" src=") == std::string_view::npos) {
            // For "<script>a()</script>" tagEnd is 7 and close is 11, which gives the 3 characters
            // from 8. Spaces and line breaks stay in, since the browser hashes the exact text.
            sources.push_back(sha256Source(html.substr(tagEnd + 1, close - tagEnd - 1)));
        }
        at = close + kClose.size();
    }
    return sources;
}

}  // namespace kelvaro::app
