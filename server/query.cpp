/*
 * Finds one parameter in a query string by walking its pairs from '&' to '&' and decoding only the
 * value that matches. The scan goes on after a match, so that a repeat is caught.
 */
#include "query.hpp"

#include <cctype>

#include "api.hpp"

namespace kelvaro {

std::optional<std::string> query_value(const std::string& query, std::string_view key) {
    std::optional<std::string> found;
    std::size_t start = 0;
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) {
            end = query.size();
        }
        std::string_view pair(query.data() + start, end - start);
        std::size_t eq = pair.find('=');
        // The name is compared as written, before any decoding. Without a '=' eq is npos, so the
        // whole pair is the name and its value is empty.
        if (pair.substr(0, eq) == key) {
            if (found) {
                throw ApiError(400, "Query parameter '" + std::string(key) + "' is given twice");
            }
            std::string value;
            std::string_view raw = eq == std::string_view::npos ? "" : pair.substr(eq + 1);
            for (std::size_t i = 0; i < raw.size(); ++i) {
                // An escape that is cut short or not hex is kept as it stands: "%4" stays "%4",
                // while "%41" becomes "A".
                if (raw[i] == '+') {
                    value += ' ';
                } else if (raw[i] == '%' && i + 2 < raw.size() &&
                           std::isxdigit(static_cast<unsigned char>(raw[i + 1])) &&
                           std::isxdigit(static_cast<unsigned char>(raw[i + 2]))) {
                    value += static_cast<char>(
                        std::stoi(std::string(raw.substr(i + 1, 2)), nullptr, 16));
                    i += 2;
                } else {
                    value += raw[i];
                }
            }
            found = value;
        }
        start = end + 1;
    }
    return found;
}

}  // namespace kelvaro
