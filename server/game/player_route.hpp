#pragma once
// How every player's request opens, written once: the session is checked, the request
// gets its connection and transaction, and the handler holds the game's rules only.
//
//   add_player(router, "GET", "/api/kingdom", Access::Read, show_kingdom);
//
// A read runs on a read-only connection of its own, beside other reads and beside the
// writer, and cannot change a row (an attempt fails the request). A write holds the one
// writer and its transaction; the answer commits it unless it is an error (4xx/5xx).

#include <cstdint>
#include <functional>
#include <string>

#include "router.hpp"

namespace kelvaro::game {

enum class Access { Read, Write };

// `ctx` is the request's own: its `db` is the connection the transaction runs on.
using PlayerHandler =
    std::function<Response(const Request&, const Params&, Context& ctx, std::int64_t user_id)>;

void add_player(Router& router, const std::string& method, const std::string& pattern,
                Access access, PlayerHandler handler);

}  // namespace kelvaro::game
