#include "http/transfer_coding.hpp"

#include <boost/beast/core/string.hpp>
#include <iterator>
#include <string_view>

namespace kelvaro::http {

namespace bhttp = boost::beast::http;

bool acceptable_transfer_coding(const bhttp::request<bhttp::string_body>& msg) {
    auto [first, last] = msg.equal_range(bhttp::field::transfer_encoding);
    if (first == last) {
        return true;
    }
    // The parser already refuses some repeats itself; this one does not depend on it.
    if (std::next(first) != last || msg.version() < 11) {
        return false;
    }
    std::string_view v = first->value();
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) {
        v.remove_prefix(1);
    }
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) {
        v.remove_suffix(1);
    }
    return boost::beast::iequals(v, "chunked");
}

}  // namespace kelvaro::http
