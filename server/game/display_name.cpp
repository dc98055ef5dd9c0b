/*
 * Decides whether text typed by a player may be shown to others. The bytes are first decoded into
 * code points, and the length and character checks then work on those, so an accented letter of
 * two bytes counts as one character. The first rule broken gives the error text, and no value
 * means the text is accepted.
 */
#include "game/display_name.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvaro::game {

namespace {

constexpr std::size_t kMaxCharacters = 32;

// Decodes UTF-8 strictly (no overlong forms, no surrogates); false on any fault.
bool decode_utf8(const std::string& s, std::vector<char32_t>& out) {
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        int extra = -1;  // continuation bytes after the lead byte
        if (b < 0x80) {
            extra = 0;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
        }
        // Refuses a byte that cannot start a character, and a sequence cut off by the end of the
        // text: a three-byte lead with one byte after it has 2 bytes left, which is not more than
        // extra.
        if (extra < 0 || s.size() - i <= static_cast<std::size_t>(extra)) {
            return false;
        }
        // The shift leaves just the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or
        // three continuation bytes.
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // The smallest code point that needs each length. The bytes C0 80 decode to 0, below 0x80,
        // and are refused as overlong.
        static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

bool is_control(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Marks, embeddings, overrides and isolates that change the order text is shown in.
bool is_direction_control(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// White space, and the characters that show as nothing at all.
bool is_blank(char32_t c) {
    return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200D) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x2060 || c == 0x3000 || c == 0x3164 ||
           c == 0xFEFF;
}

}  // namespace

std::optional<std::string> check_shown_text(const std::string& v, const char* field,
                                            std::size_t min_chars, std::size_t max_chars,
                                            bool allow_line_breaks) {
    const std::string name = std::string("Field '") + field + "'";
    std::vector<char32_t> cps;
    if (!decode_utf8(v, cps)) {
        return name + " must be valid UTF-8";
    }
    if (cps.size() < min_chars || cps.size() > max_chars) {
        return name + " must be " + std::to_string(min_chars) + " to " + std::to_string(max_chars) +
               " characters";
    }
    bool all_blank = true;
    for (char32_t c : cps) {
        bool line_break = c == U'\n' || c == U'\r';
        if ((is_control(c) && !(allow_line_breaks && line_break)) || is_direction_control(c)) {
            return name + " may not hold control or text-direction characters";
        }
        // Line breaks count as blank, so text made only of them is refused even where they are
        // allowed.
        all_blank = all_blank && (is_blank(c) || line_break);
    }
    // Empty text gets this far only if min_chars is 0, and is then accepted.
    if (all_blank && !cps.empty()) {
        return name + " may not be only white space";
    }
    return std::nullopt;
}

std::optional<std::string> check_display_name(const std::string& v) {
    return check_shown_text(v, "displayName", 1, kMaxCharacters);
}

}  // namespace kelvaro::game
