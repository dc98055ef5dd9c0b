/*
 * Issues bearer tokens and resolves them to accounts through the sessions table. The token itself
 * is handed to the client once, at sign-in; the table is keyed by its hash, so each later request
 * is hashed again to find its row. Checking and closing a session share the same header parsing,
 * so a malformed header never reaches a query as a token.
 */
#include "game/sessions.hpp"

#include <sodium.h>

#include <array>
#include <cctype>
#include <mutex>
#include <optional>
#include <string_view>

#include "db/database.hpp"

namespace kelvaro::game {

namespace {

constexpr std::size_t kTokenBytes = 32;  // 256-bit session tokens
using TokenHash = std::array<unsigned char, crypto_generichash_BYTES>;

// Uses no key, so a token gives the same hash each time and can be looked up by it. The hash
// covers the hex text, not the bytes behind it: the same digits in another letter case give a
// different hash.
TokenHash hash_token(const std::string& token) {
    TokenHash out{};
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(token.data()),
                       token.size(), nullptr, 0);
    return out;
}

}  // namespace

std::string new_token() {
    std::array<unsigned char, kTokenBytes> raw{};
    randombytes_buf(raw.data(), raw.size());
    // Two digits per byte and a terminator, 65 characters for 32 bytes; the returned string leaves
    // the terminator out.
    std::array<char, kTokenBytes * 2 + 1> hex{};
    sodium_bin2hex(hex.data(), hex.size(), raw.data(), raw.size());
    sodium_memzero(raw.data(), raw.size());
    return std::string(hex.data(), kTokenBytes * 2);
}

namespace {

std::optional<std::string> bearer_token(const std::string& header) {
    constexpr std::string_view scheme = "bearer ";
    if (header.size() <= scheme.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        // The cast matters because std::tolower is undefined for negative values other than EOF,
        // and char may be signed. The scheme's own letters are lower case, so "Bearer" and
        // "BEARER" both match.
        if (std::tolower(static_cast<unsigned char>(header[i])) != scheme[i]) {
            return std::nullopt;
        }
    }
    std::string token = header.substr(scheme.size());
    while (!token.empty() && (token.back() == ' ' || token.back() == '\t')) {
        token.pop_back();
    }
    if (token.size() != kTokenBytes * 2) {
        return std::nullopt;
    }
    for (char c : token) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
    }
    return token;
}

}  // namespace

std::int64_t require_user(const Request& req, Context& ctx) {
    if (req.authorization.empty()) {
        throw ApiError(401, "Authentication required");
    }
    auto token = bearer_token(req.authorization);
    if (!token) {
        throw ApiError(401, "Invalid token");
    }
    TokenHash h = hash_token(*token);
    auto st = ctx.db.prepare(
        "SELECT user_id, expires_ms, token_hash FROM sessions "
        "WHERE token_hash = ?");
    st.bind_blob(1, h.data(), h.size());
    if (!st.step()) {
        throw ApiError(401, "Invalid token");
    }
    std::int64_t uid = st.col_int(0);
    std::int64_t expires = st.col_int(1);
    std::string stored = st.col_text(2);
    // The size is compared first because sodium_memcmp reads h.size() bytes from both sides. It
    // takes the same time wherever the bytes differ.
    if (stored.size() != h.size() || sodium_memcmp(stored.data(), h.data(), h.size()) != 0) {
        throw ApiError(401, "Invalid token");
    }
    // A session is over at the very millisecond of expires_ms, the same boundary
    // delete_expired_sessions() uses.
    if (expires <= ctx.now_ms()) {
        throw ApiError(401, "Session expired");
    }
    return uid;
}

std::string open_session(db::Database& db, std::int64_t user_id, std::int64_t now_ms) {
    std::string token = new_token();
    TokenHash h = hash_token(token);
    auto st = db.prepare(
        "INSERT INTO sessions(token_hash, user_id, created_ms, expires_ms) VALUES (?,?,?,?)");
    st.bind_blob(1, h.data(), h.size()).bind(2, user_id).bind(3, now_ms);
    st.bind(4, now_ms + kSessionLifetimeMs);
    st.run();
    return token;
}

int delete_expired_sessions(Context& ctx) {
    // Takes the database lock itself. std::mutex is not recursive, so a caller must not hold it
    // already.
    std::lock_guard<std::mutex> lock(ctx.db.mutex());
    auto st = ctx.db.prepare("DELETE FROM sessions WHERE expires_ms <= ?");
    st.bind(1, ctx.now_ms()).run();
    return ctx.db.changes();
}

void close_session(db::Database& db, const Request& req) {
    if (auto token = bearer_token(req.authorization)) {
        TokenHash h = hash_token(*token);
        auto st = db.prepare("DELETE FROM sessions WHERE token_hash = ?");
        st.bind_blob(1, h.data(), h.size()).run();
    }
}

int close_other_sessions(db::Database& db, const Request& req, std::int64_t user_id) {
    TokenHash own{};
    if (auto token = bearer_token(req.authorization)) {
        own = hash_token(*token);
    }
    auto st = db.prepare("DELETE FROM sessions WHERE user_id = ? AND token_hash <> ?");
    st.bind(1, user_id).bind_blob(2, own.data(), own.size()).run();
    return db.changes();
}

}  // namespace kelvaro::game
