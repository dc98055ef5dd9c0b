#pragma once

#include <string>
#include <string_view>

namespace kelvaro::api {

// The character set named by a Content-Type value ("text/plain; charset=latin1"
// gives "latin1"), lower case and unquoted; empty when none is declared.
std::string declaredCharset(std::string_view contentType);

// Decodes a response body to UTF-8 using the character set its Content-Type
// declares, UTF-8 when it declares none. The game's charsets are decoded:
// UTF-8, UTF-16 (LE and BE), and windows-1252 with its subsets ISO-8859-1 and
// US-ASCII. Any other label is read as UTF-8. Bytes that cannot be decoded
// become U+FFFD.
std::string decodeBody(std::string_view bytes, std::string_view contentType);

// UTF-8 decoding with replacement: each maximal invalid subsequence becomes one
// U+FFFD; a leading byte order mark is dropped.
std::string decodeUtf8(std::string_view bytes);

}  // namespace kelvaro::api
