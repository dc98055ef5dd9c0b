/*
 * Turns the raw bytes of a response body into UTF-8 text, choosing the decoder from the charset
 * that its Content-Type declares. decodeBody gets the lower-case label from declaredCharset, looks
 * it up in the label tables and hands the bytes to the matching decoder. The windows-1252 and
 * UTF-16 decoders work out code points and write them through appendCodePoint, while decodeUtf8
 * checks sequences and copies valid ones unchanged. Malformed input raises no error, and the
 * functions share nothing but constant tables.
 */
#include "api/body_text.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace kelvaro::api {
namespace {

// U+FFFD already encoded as its three UTF-8 bytes, so decoders append it without going through
// appendCodePoint.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// std::tolower is undefined for negative values, hence the unsigned char parameter: a byte such as
// 0xE9 may be negative as a plain char.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The result is a view into the caller's text and must not outlive it.
std::string_view trim(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Expects a code point up to 0x10FFFF that is not a surrogate; the callers see to that, nothing is
// checked here. Example: 0x20AC takes the three-byte branch and gives E2 82 AC.
void appendCodePoint(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Labels that name UTF-8, and labels that web clients read as windows-1252
// (which includes ISO-8859-1 and US-ASCII: every byte decodes).
constexpr std::array<std::string_view, 6> kUtf8Labels = {
    "utf-8", "utf8", "unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "x-unicode20utf8"};
constexpr std::array<std::string_view, 17> kWindows1252Labels = {
    "ansi_x3.4-1968", "ascii",      "cp1252",       "cp819",           "csisolatin1", "ibm819",
    "iso-8859-1",     "iso-ir-100", "iso8859-1",    "iso88591",        "iso_8859-1",  "l1",
    "latin1",         "us-ascii",   "windows-1252", "iso_8859-1:1987", "x-cp1252"};

// Compares exactly, so the label must already be lower case, as declaredCharset returns it.
bool isOneOf(std::string_view label, auto const& labels) {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// windows-1252 code points for 0x80..0x9F; the five unassigned bytes map to
// the C1 control of the same value.
constexpr std::array<std::uint16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string decodeWindows1252(std::string_view bytes) {
    std::string out;
    // Only an estimate: bytes from 0x80 up grow to two or three bytes each, so the string may
    // still have to grow.
    out.reserve(bytes.size() + bytes.size() / 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Outside this range the byte value is the code point itself. 0x80 reads table entry 0 and
        // becomes U+20AC, while 0xE9 stays U+00E9 and is written as C3 A9.
        if (b >= 0x80 && b <= 0x9F) {
            appendCodePoint(out, kWindows1252High[b - 0x80]);
        } else {
            appendCodePoint(out, b);
        }
    }
    return out;
}

// Labels web clients read as UTF-16, little-endian unless they say otherwise.
constexpr std::array<std::string_view, 8> kUtf16LeLabels = {
    "utf-16", "utf-16le",  "unicode",         "unicodefeff",
    "ucs-2",  "csunicode", "iso-10646-ucs-2", "x-utf-16le"};
constexpr std::array<std::string_view, 3> kUtf16BeLabels = {"utf-16be", "unicodefffe",
                                                            "x-utf-16be"};

// UTF-16 with replacement: an unpaired surrogate and a final odd byte each
// become U+FFFD. A byte order mark at the start decides the byte order and is
// dropped.
std::string decodeUtf16(std::string_view bytes, bool bigEndian) {
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        // The mark outranks the declared label: a body labelled utf-16le that starts with FE FF is
        // read as big-endian.
        if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) {
            bigEndian = b0 == 0xFE;
            bytes.remove_prefix(2);
        }
    }
    // Reads bytes i and i + 1, so each caller first checks that i + 1 is inside the input.
    const auto unitAt = [&](std::size_t i) {
        const auto hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
        const auto lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
        return static_cast<std::uint32_t>((hi << 8) | lo);
    };
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    std::size_t i = 0;
    // Written as i + 1 < size because size - 1 would wrap around on an empty body.
    while (i + 1 < bytes.size()) {
        const std::uint32_t unit = unitAt(i);
        i += 2;
        if (unit < 0xD800 || unit > 0xDFFF) {
            appendCodePoint(out, unit);
            continue;
        }
        // Here i already points past the first unit. Only a high surrogate looks ahead, and the
        // second unit is consumed only if it completes the pair.
        if (unit <= 0xDBFF && i + 1 < bytes.size()) {
            const std::uint32_t low = unitAt(i);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                i += 2;
                // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // U+1F600.
                appendCodePoint(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                continue;
            }
        }
        out.append(kReplacement);  // the unit after a lone high surrogate is read again
    }
    if (i < bytes.size()) {
        out.append(kReplacement);
    }
    return out;
}

}  // namespace

// The first charset parameter wins and later ones are not looked at. An empty value gives the same
// result as no charset at all.
std::string declaredCharset(std::string_view contentType) {
    std::size_t pos = contentType.find(';');
    while (pos != std::string_view::npos) {
        std::string_view rest = contentType.substr(pos + 1);
        const std::size_t next = rest.find(';');
        const std::string_view param = trim(rest.substr(0, next));
        // Moves on before the parameter is examined, so that the continue below cannot loop on it.
        // next counts from pos + 1: in "a/b; x=1; charset=utf-8", pos 3 and next 4 give 8, the
        // second semicolon.
        pos = next == std::string_view::npos ? next : pos + 1 + next;

        const std::size_t eq = param.find('=');
        if (eq == std::string_view::npos || lower(trim(param.substr(0, eq))) != "charset") {
            continue;
        }
        std::string_view value = trim(param.substr(eq + 1));
        // The size check keeps a lone quote character from counting as both the opening and the
        // closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        return lower(trim(value));
    }
    return {};
}

std::string decodeUtf8(std::string_view bytes) {
    // substr clamps to the input's length, so bodies shorter than three bytes are fine here.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    std::string out;
    out.reserve(bytes.size());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        // low and high bound the next continuation byte. Some lead bytes narrow them, which is
        // enough to rule out overlong forms, surrogates and values past the Unicode range at the
        // second byte.
        int need = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            need = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
            high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;   // no overlong forms
            high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
        } else {
            // 0x80 to 0xC1 and 0xF5 to 0xFF cannot begin a valid sequence, so each is replaced
            // singly.
            out.append(kReplacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        int seen = 0;
        while (seen < need && j < n) {
            const auto b = static_cast<unsigned char>(bytes[j]);
            if (b < low || b > high) {
                break;
            }
            // The narrowed range applies to the first continuation byte alone; later ones may be
            // anything from 0x80 to 0xBF.
            low = 0x80;
            high = 0xBF;
            ++j;
            ++seen;
        }
        if (seen < need) {
            // The valid start of a sequence is replaced as one; the byte that
            // broke it is read again on its own.
            out.append(kReplacement);
        } else {
            out.append(bytes.substr(i, j - i));
        }
        // j is at least i + 1, so the loop moves forward even when nothing matched. For E2 82 41,
        // the first two bytes become one U+FFFD and 41 is then read as "A".
        i = j;
    }
    return out;
}

std::string decodeBody(std::string_view bytes, std::string_view contentType) {
    const std::string charset = declaredCharset(contentType);
    if (charset.empty() || isOneOf(charset, kUtf8Labels)) {
        return decodeUtf8(bytes);
    }
    if (isOneOf(charset, kWindows1252Labels)) {
        return decodeWindows1252(bytes);
    }
    if (isOneOf(charset, kUtf16LeLabels) || isOneOf(charset, kUtf16BeLabels)) {
        // Both label sets share one decoder; the second lookup supplies the byte order used when
        // the body has no byte order mark.
        return decodeUtf16(bytes, isOneOf(charset, kUtf16BeLabels));
    }
    // Any other label, the ones that could smuggle markup past a reader of
    // the decoded text (UTF-7) included, is read as UTF-8.
    return decodeUtf8(bytes);
}

}  // namespace kelvaro::api
