#pragma once
// Session tokens: opening, checking and ending them. A token is 32 random bytes written
// as 64 hex digits; only its hash is stored.

#include <cstdint>
#include <string>

#include "api.hpp"

namespace kelvaro::db {
class Database;
}

namespace kelvaro::game {

// Sessions last this long after sign-in.
constexpr std::int64_t kSessionLifetimeMs = 30LL * 24 * 3600 * 1000;

// The account the request's bearer token belongs to; ApiError 401 when the token is
// missing, malformed, unknown or expired. Call with the database lock held.
std::int64_t require_user(const Request& req, Context& ctx);

// 64 hex digits of fresh randomness.
std::string new_token();

// A new session of an account, from `now_ms`; returns its token. Call with the database
// lock held.
std::string open_session(db::Database& db, std::int64_t user_id, std::int64_t now_ms);
// Deletes the sessions whose time is up; returns how many.
int delete_expired_sessions(Context& ctx);

// Ends the session of the request's bearer token, when it names one.
void close_session(db::Database& db, const Request& req);

// Ends every session of the account except the request's own; returns how many ended.
int close_other_sessions(db::Database& db, const Request& req, std::int64_t user_id);

}  // namespace kelvaro::game
