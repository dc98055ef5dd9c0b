#pragma once
// Accounts and sessions: registration, sign-in, the session token check, /api/auth/me.

#include <cstdint>
#include <optional>
#include <string>

#include "game/sessions.hpp"
#include "router.hpp"

namespace kelvaro::db {
class Database;
}

namespace kelvaro::game {

struct Account {
    std::int64_t id = 0;
    std::string username;
    std::string email;
    std::string display_name;
    int vip_tier = 0;
    std::int64_t total_exp = 0;
    std::int64_t victories = 0;
    int hp = 100;
    int max_hp = 100;
    int position_x = 250;
    int position_y = 250;
    std::optional<std::string> archetype_id;
    std::string created_at;
};

std::optional<Account> load_account(Context& ctx, std::int64_t user_id);

// Input rules for registration; each returns the error text, or nothing when valid.
std::optional<std::string> check_username(const std::string& v);
std::optional<std::string> check_email(const std::string& v);
std::optional<std::string> check_password(const std::string& v,
                                          const std::string& field = "password");

// Makes the decoy password hash; call once before serving.
void prepare_auth();
// Sign-up and sign-in hash passwords, so they are added as slow routes.
void add_auth_routes(Router& router);

}  // namespace kelvaro::game
