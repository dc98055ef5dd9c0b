#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/body_text.hpp"

namespace kelvaro::api {
namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string contentType;
    std::string text;
};

TEST(ApiBodyTextTest, DecodesWithTheDeclaredCharset) {
    const std::vector<DecodeCase> cases = {
        {"no charset means UTF-8", "caf\xC3\xA9 \xF0\x9F\x8E\xAE", "application/json",
         "caf\xC3\xA9 \xF0\x9F\x8E\xAE"},
        {"latin1", "caf\xE9", "text/plain; charset=latin1", "caf\xC3\xA9"},
        {"quoted, upper case, among other parameters", "\xE9",
         "text/plain;format=flowed; Charset=\"ISO-8859-1\"", "\xC3\xA9"},
        {"us-ascii reads high bytes like windows-1252", "\x80", "text/plain; charset=us-ascii",
         "\xE2\x82\xAC"},
        {"windows-1252 punctuation and an unassigned byte", "\x93x\x94\x81",
         "text/html; charset=windows-1252", "\xE2\x80\x9Cx\xE2\x80\x9D\xC2\x81"},
        {"other charsets through the C library", "\xB1", "text/plain; charset=iso-8859-2",
         "\xC4\x85"},
        {"unknown charset falls back to UTF-8", "a\xFF", "text/plain; charset=x-no-such",
         "a\xEF\xBF\xBD"},
        {"UTF-8 byte order mark dropped", "\xEF\xBB\xBF{}", "application/json", "{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeBody(c.bytes, c.contentType), c.text);
    }
}

TEST(ApiBodyTextTest, ReplacesEachMaximalInvalidUtf8SequenceOnce) {
    const std::string r = "\xEF\xBF\xBD";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a\xFF"
         "b",
         "a" + r + "b"},
        {"\xF0\x9F\x8E", r},  // cut-off four-byte sequence: one replacement
        {"\xF0\x9F\x8E"
         "A",
         r + "A"},                            // the breaking byte is read again
        {"\xE0\x80", r + r},                  // overlong start: each byte on its own
        {"\xED\xA0\x80", r + r + r},          // surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
        {"\xC0\xAF", r + r},
        {"\xC3", r},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(decodeUtf8(bytes), text);
    }
}

}  // namespace
}  // namespace kelvaro::api
