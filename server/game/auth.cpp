/*
 * Creates accounts, signs players in and out, changes passwords and reports the signed-in player's
 * own data. Password hashing is slow, so the handlers that need it take the database lock
 * themselves, and only around their queries; the others get the user id handed to them. Whatever
 * was read before hashing may be outdated afterwards, so it is checked again under the lock before
 * it is relied on. prepare_auth() must run before sign-ins are served, because do_login reads the
 * decoy hash without a lock.
 */
#include "game/auth.hpp"

#include <sodium.h>

#include <array>
#include <cctype>

#include "calendar/days.hpp"
#include "db/database.hpp"
#include "game/display_name.hpp"
#include "game/exp_rules.hpp"
#include "game/kingdom_store.hpp"
#include "game/player_route.hpp"
#include "game/sessions.hpp"
#include "game/settlement.hpp"
#include "game/sign_in_limits.hpp"
#include "game/terrain.hpp"
#include "game/units.hpp"
#include "json_body.hpp"

namespace kelvaro::game {

namespace {

// The result is a text that carries its own salt and cost settings, so it is all that
// verify_password needs, and the same password gives a different hash each time.
std::string hash_password(const std::string& password) {
    std::array<char, crypto_pwhash_STRBYTES> out{};
    if (crypto_pwhash_str(out.data(), password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        throw std::runtime_error("password hashing ran out of memory");
    }
    return std::string(out.data());
}

bool verify_password(const std::string& stored, const std::string& password) {
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

// A hash of a random password, verified against when an e-mail is unknown so that a
// refused sign-in takes the same time whether or not the account exists. Made by
// prepare_auth() at start-up, so the first such sign-in is not slower than the rest.
std::string& decoy_hash() {
    static std::string h;
    return h;
}

using calendar::iso_utc;

std::string issue_session(Context& ctx, std::int64_t user_id) {
    return open_session(ctx.db, user_id, ctx.now_ms());
}

// Picks out what a player may see of their own account. An archetype not yet chosen is shown as
// null rather than left out.
json user_json(const Account& a) {
    return json{{"id", a.id},
                {"username", a.username},
                {"email", a.email},
                {"displayName", a.display_name},
                {"vip_tier", a.vip_tier},
                {"archetype_id", a.archetype_id ? json(*a.archetype_id) : json(nullptr)}};
}

// Checks the input, hashes, then under one lock and one transaction writes the account, its
// kingdom, its first units and a session. The commit comes last, so an account is never stored
// without the others.
Response do_register(const Request& req, const Params&, Context& ctx) {
    json body = parse_object(req.body);
    std::string username = require_string(body, "username");
    std::string email = require_string(body, "email");
    std::string password = require_string(body, "password");
    std::string display = optional_string(body, "displayName").value_or(username);
    if (auto e = check_username(username)) {
        throw ApiError(400, *e);
    }
    if (auto e = check_email(email)) {
        throw ApiError(400, *e);
    }
    if (auto e = check_password(password)) {
        throw ApiError(400, *e);
    }
    if (auto e = check_display_name(display)) {
        throw ApiError(400, *e);
    }

    // Hashing is deliberately slow: do it before taking the database lock.
    std::string hash = hash_password(password);

    // Held to the end of the function, so no other registration can slip in between the two
    // uniqueness checks and the insert. It is declared before the transaction and therefore
    // released after the transaction has ended.
    std::lock_guard<std::mutex> lock(ctx.db.mutex());
    db::Transaction tx(ctx.db);
    {
        auto st = ctx.db.prepare("SELECT 1 FROM users WHERE email = ?");
        st.bind(1, email);
        if (st.step()) {
            throw ApiError(409, "Email already registered");
        }
    }
    {
        auto st = ctx.db.prepare("SELECT 1 FROM users WHERE username = ?");
        st.bind(1, username);
        if (st.step()) {
            throw ApiError(409, "Username already taken");
        }
    }
    std::int64_t now = ctx.now_ms();
    auto ins = ctx.db.prepare(
        "INSERT INTO users(username, email, display_name, password_hash, created_at) "
        "VALUES (?,?,?,?,?)");
    ins.bind(1, username).bind(2, email).bind(3, display).bind(4, hash).bind(5, iso_utc(now));
    ins.run();
    std::int64_t id = ctx.db.last_insert_id();
    // The site is derived from the new id, so the account row has to exist first.
    auto spot = kingdom_site(id);
    create_kingdom(ctx.db, id, display + "'s Kingdom", spot.first, spot.second, now,
                   ctx.starting_gems);
    give_starting_units(ctx.db, id);
    std::string token = issue_session(ctx, id);
    tx.commit();

    Account a = *load_account(ctx, id);
    return json_response(201, json{{"token", token}, {"user", user_json(a)}});
}

// Holds the lock twice, briefly: once to fetch the hash and once to open the session. The slow
// verification runs in between, without it.
Response do_login(const Request& req, const Params&, Context& ctx) {
    json body = parse_object(req.body);
    std::string email = require_string(body, "email");
    std::string password = require_string(body, "password");

    std::optional<std::int64_t> id;
    std::string stored;
    {
        std::lock_guard<std::mutex> lock(ctx.db.mutex());
        auto st = ctx.db.prepare("SELECT id, password_hash FROM users WHERE email = ?");
        st.bind(1, email);
        if (st.step()) {
            id = st.col_int(0);
            stored = st.col_text(1);
        }
    }
    bool ok = verify_password(id ? stored : decoy_hash(), password);
    // An unknown e-mail and a wrong password get the same answer and both count as a failure, so
    // the reply does not tell which it was.
    if (!id || !ok) {
        ctx.sign_in_limits.record_failure(req.remote_address, email, ctx.now_ms());
        throw ApiError(401, "Invalid email or password");
    }
    ctx.sign_in_limits.record_success(email);
    std::lock_guard<std::mutex> lock(ctx.db.mutex());
    std::string token = issue_session(ctx, *id);
    // The lock was free during the verification, so the account is looked up anew and may be gone.
    auto a = load_account(ctx, *id);
    if (!a) {
        throw ApiError(401, "Invalid email or password");
    }
    return json_response(200, json{{"token", token}, {"user", user_json(*a)}});
}

// Runs before a sign-in is queued for hashing: guesses past the limits cost nothing.
std::optional<Response> login_gate(const Request& req, Context& ctx) {
    // Both fields are required here too, so an incomplete request is refused before it takes a
    // place in the queue. Returning nothing lets the sign-in go on to do_login.
    json body = parse_object(req.body);
    std::string email = require_string(body, "email");
    require_string(body, "password");
    auto wait = ctx.sign_in_limits.retry_after(req.remote_address, email, ctx.now_ms());
    if (!wait) {
        return std::nullopt;
    }
    Response r = error_response(429, "Too many failed sign-ins, try again later");
    r.headers.emplace_back("Retry-After", std::to_string(*wait));
    return r;
}

Response do_logout(const Request& req, const Params&, Context& ctx, std::int64_t) {
    close_session(ctx.db, req);
    return json_response(200, json{{"success", true}});
}

// Changing the password needs the current one: a session left open on another machine
// is not enough to take the account. Wrong guesses count as failed sign-ins of the
// account's e-mail, so this is no way round the sign-in limits. The other sessions of
// the account end; this one stays signed in. It runs on the hashing pool and hashes
// outside the database lock, as sign-in does, so a player changing passwords in a loop
// holds up nobody's writes.
Response do_change_password(const Request& req, const Params&, Context& ctx) {
    json body = parse_object(req.body);
    std::string current = require_string(body, "currentPassword");
    std::string next = require_string(body, "newPassword");
    if (auto e = check_password(next, "newPassword")) {
        throw ApiError(400, *e);
    }
    std::int64_t uid = 0;
    std::string email;
    std::string stored;
    {
        std::lock_guard<std::mutex> lock(ctx.db.mutex());
        // This route is not given a user id, so the session is resolved here.
        uid = require_user(req, ctx);
        auto st = ctx.db.prepare("SELECT email, password_hash FROM users WHERE id = ?");
        st.bind(1, uid);
        if (!st.step()) {
            throw ApiError(404, "Account not found");
        }
        email = st.col_text(0);
        stored = st.col_text(1);
    }
    // Asked before verifying, so a guess past the limit costs no hashing. It counts by the same
    // address and e-mail as do_login.
    if (auto wait = ctx.sign_in_limits.retry_after(req.remote_address, email, ctx.now_ms())) {
        Response r = error_response(429, "Too many wrong passwords, try again later");
        r.headers.emplace_back("Retry-After", std::to_string(*wait));
        return r;
    }
    if (!verify_password(stored, current)) {
        ctx.sign_in_limits.record_failure(req.remote_address, email, ctx.now_ms());
        throw ApiError(403, "Current password is incorrect");
    }
    // Compared as plain text once the current password is proven, and before a second hash is
    // spent on a change that changes nothing.
    if (next == current) {
        throw ApiError(400, "The new password must differ from the current one");
    }
    std::string hash = hash_password(next);

    std::lock_guard<std::mutex> lock(ctx.db.mutex());
    db::Transaction tx(ctx.db);
    // The session may have ended, or another change landed, while the hashes were made.
    require_user(req, ctx);
    // The old hash in the condition detects a change made while this one was hashing: the row then
    // no longer matches, nothing is updated, and the request ends with 409 instead of overwriting
    // the newer password.
    auto update =
        ctx.db.prepare("UPDATE users SET password_hash = ? WHERE id = ? AND password_hash = ?");
    update.bind(1, hash).bind(2, uid).bind(3, stored).run();
    if (ctx.db.changes() == 0) {
        throw ApiError(409, "The password was changed meanwhile; sign in again and retry");
    }
    // Part of the same transaction, so the new password and the end of the other sessions take
    // effect together.
    int ended = close_other_sessions(ctx.db, req, uid);
    tx.commit();
    return json_response(200, json{{"success", true}, {"otherSessionsEnded", ended}});
}

Response do_me(const Request&, const Params&, Context& ctx, std::int64_t uid) {
    Account a = *load_account(ctx, uid);
    // Upgrades finished since the last write count already; the next write stores them.
    a.total_exp += require_settled(ctx, uid).owed_exp;
    ExpInfo e = exp_info(a.total_exp);
    json out = user_json(a);
    out["level"] = e.level;
    out["exp"] = e.exp;
    out["total_exp"] = a.total_exp;
    out["created_at"] = a.created_at;
    out["position_x"] = a.position_x;
    out["position_y"] = a.position_y;
    out["hp"] = a.hp;
    out["maxHp"] = a.max_hp;
    return json_response(200, out);
}

}  // namespace

std::optional<std::string> check_username(const std::string& v) {
    if (v.size() < 3 || v.size() > 24) {
        return "Field 'username' must be 3 to 24 characters";
    }
    for (char c : v) {
        // The cast matters: isalnum is undefined for negative values, which bytes above 127 have
        // where char is signed.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') {
            return "Field 'username' may hold only letters, digits, '_' and '-'";
        }
    }
    return std::nullopt;
}

std::optional<std::string> check_email(const std::string& v) {
    auto at = v.find('@');
    bool ok = v.size() <= 254 && at != std::string::npos && at > 0 &&
              v.find('@', at + 1) == std::string::npos;
    if (ok) {
        std::string domain = v.substr(at + 1);
        auto dot = domain.find('.');
        ok = dot != std::string::npos && dot > 0 && dot + 1 < domain.size();
    }
    for (char c : v) {
        // Refuses the blank and all control characters below it. Bytes of non-ASCII letters lie
        // above and pass.
        if (static_cast<unsigned char>(c) <= ' ') {
            ok = false;
        }
    }
    if (!ok) {
        return "Field 'email' must be a valid e-mail address";
    }
    return std::nullopt;
}

// The field name is a parameter so that the message names the member the caller read, such as
// "newPassword". The upper limit bounds how much text is hashed.
std::optional<std::string> check_password(const std::string& v, const std::string& field) {
    if (v.size() < 8) {
        return "Field '" + field + "' must be at least 8 characters";
    }
    if (v.size() > 256) {
        return "Field '" + field + "' must be at most 256 characters";
    }
    return std::nullopt;
}

// Columns are read by number, so the SELECT list and the lines below must change together. The
// password hash is left out on purpose of keeping it from user_json; handlers that need it query
// it themselves.
std::optional<Account> load_account(Context& ctx, std::int64_t user_id) {
    auto st = ctx.db.prepare(
        "SELECT id, username, email, display_name, vip_tier, total_exp, victories, hp, max_hp, "
        "position_x, position_y, archetype_id, created_at FROM users WHERE id = ?");
    st.bind(1, user_id);
    if (!st.step()) {
        return std::nullopt;
    }
    Account a;
    a.id = st.col_int(0);
    a.username = st.col_text(1);
    a.email = st.col_text(2);
    a.display_name = st.col_text(3);
    a.vip_tier = static_cast<int>(st.col_int(4));
    a.total_exp = st.col_int(5);
    a.victories = st.col_int(6);
    a.hp = static_cast<int>(st.col_int(7));
    a.max_hp = static_cast<int>(st.col_int(8));
    a.position_x = static_cast<int>(st.col_int(9));
    a.position_y = static_cast<int>(st.col_int(10));
    // NULL means no choice yet, the same condition on which the archetype choice depends, so it
    // stays an empty optional instead of becoming an empty text.
    if (!st.col_null(11)) {
        a.archetype_id = st.col_text(11);
    }
    a.created_at = st.col_text(12);
    return a;
}

// A second call changes nothing. The password behind the hash is a fresh random token that is not
// kept.
void prepare_auth() {
    if (decoy_hash().empty()) {
        decoy_hash() = hash_password(new_token());
    }
}

// The three routes that hash are added as slow ones. Sign-in also has login_gate, which can turn a
// request away before it is queued.
void add_auth_routes(Router& router) {
    router.add_slow("POST", "/api/auth/register", do_register);
    router.add_slow("POST", "/api/auth/login", do_login, login_gate);
    add_player(router, "POST", "/api/auth/logout", Access::Write, do_logout);
    add_player(router, "GET", "/api/auth/me", Access::Read, do_me);
    router.add_slow("POST", "/api/auth/password", do_change_password);
}

}  // namespace kelvaro::game
