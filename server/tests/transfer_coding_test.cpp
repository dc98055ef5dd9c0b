// Request framings checked on messages built here: the parser refuses some of these
// before the check sees them, so a socket cannot show that the check holds on its own.

#include "http/transfer_coding.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bhttp = boost::beast::http;

TEST(TransferCoding, OneChunkedHeaderOnHttp11IsTheOnlyCodingRead) {
    struct Case {
        std::vector<std::string> values;  // one Transfer-Encoding header each
        unsigned version;
        bool accepted;
    };
    const Case cases[] = {
        {{}, 11, true},
        {{" chunked\t"}, 11, true},
        {{"chunked"}, 10, false},
        {{"chunked", "chunked"}, 11, false},
        {{"chunked", "identity"}, 11, false},
    };
    for (const auto& c : cases) {
        bhttp::request<bhttp::string_body> msg{bhttp::verb::post, "/api/kingdom/collect",
                                               c.version};
        std::string trace = "HTTP/" + std::to_string(c.version);
        for (const auto& v : c.values) {
            msg.insert(bhttp::field::transfer_encoding, v);
            trace += " [" + v + "]";
        }
        SCOPED_TRACE(trace);
        EXPECT_EQ(kelvaro::http::acceptable_transfer_coding(msg), c.accepted);
    }
}
