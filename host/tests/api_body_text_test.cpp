/*
 * Checks how body bytes become UTF-8 text: decodeBody takes the charset from the Content-Type
 * value, and decodeUtf8 repairs UTF-8 that is not well formed. Both tests walk a table of input
 * bytes and expected text. Undecodable input is expected as U+FFFD, which is EF BF BD in UTF-8.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/body_text.hpp"

namespace kelvaro::api {
namespace {

// The bytes are a std::string so that a case can give a length and hold zero bytes, as UTF-16
// needs; a bare literal would be cut at its first zero.
struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string contentType;
    std::string text;
};

TEST(ApiBodyTextTest, DecodesWithTheDeclaredCharset) {
    // Two cases worked through: D8 3C DF AE holds the units D83C and DFAE, which combine to
    // U+1F3AE, or F0 9F 8E AE. In the seven-byte little-endian case, D83C has no low half, "A"
    // survives, DC00 has no high half and the last byte is half a unit, giving three replacements
    // around one letter.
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
        {"UTF-16 without a byte order mark is little-endian", std::string("{\0\xE9\0}\0", 6),
         "application/json; charset=utf-16", "{\xC3\xA9}"},
        {"UTF-16 byte order mark decides and is dropped", std::string("\xFE\xFF\0A\0B", 6),
         "text/plain; charset=UTF-16", "AB"},
        {"UTF-16BE surrogate pair", "\xD8\x3C\xDF\xAE", "text/plain; charset=utf-16be",
         "\xF0\x9F\x8E\xAE"},
        {"UTF-16LE lone surrogates and an odd final byte are replaced",
         std::string("\x3C\xD8"
                     "A\0"
                     "\x00\xDC"
                     "B",
                     7),
         "text/plain; charset=utf-16le",
         "\xEF\xBF\xBD"
         "A"
         "\xEF\xBF\xBD"
         "\xEF\xBF\xBD"},
        {"UTF-7 is read as UTF-8, so no markup appears", "+ADw-script+AD4-",
         "text/html; charset=utf-7", "+ADw-script+AD4-"},
        {"a charset outside the game's is read as UTF-8", "\xB1", "text/plain; charset=iso-8859-2",
         "\xEF\xBF\xBD"},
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
    // Literals are split after \xFF and \x8E because a hex escape takes in all hex digits that
    // follow, so "\xFFb" would be one escape. F0 9F 8E is a valid beginning and counts once, while
    // E0 must be followed by A0 to BF, so E0 80 fails at each byte.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a\xFF"
         "b",
         "a" + r + "b"},
        {"\xF0\x9F\x8E", r},  // cut-off four-byte sequence: one replacement
        {"\xF0\x9F\x8E"
         "A",
         r + "A"},                    // the breaking byte is read again
        {"\xE0\x80", r + r},          // overlong start: each byte on its own
        {"\xED\xA0\x80", r + r + r},  // surrogate
        {"\xED\x9F\xBF\xEE\x80\x80", "\xED\x9F\xBF\xEE\x80\x80"},  // U+D7FF, U+E000
        {"\xF4\x90\x80\x80", r + r + r + r},                       // above U+10FFFF
        {"\xC0\xAF", r + r},
        {"\xC3", r},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(decodeUtf8(bytes), text);
    }
}

}  // namespace
}  // namespace kelvaro::api
