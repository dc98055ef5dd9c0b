#pragma once
// Transport-free request and answer types. The HTTP layer turns Beast messages into
// these and back, so every game handler is a plain function testable without sockets.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kelvaro {

namespace db {
class Database;
class ReadPool;
}  // namespace db
namespace game {
class SignInLimits;
class StandingsCache;
struct ChatMessage;
}  // namespace game

using json = nlohmann::json;

struct Request {
    std::string method;  // "GET", "POST", ...
    std::string path;    // percent-encoded path, without the query
    std::string query;   // text after '?', may be empty
    std::string authorization;
    std::string remote_address;  // the client's IP address, as text
    std::string body;
};

struct Response {
    int status = 200;
    std::string content_type = "application/json";
    std::string body;
    // When set, the body is this file, streamed by the HTTP layer.
    std::optional<std::filesystem::path> file;
    std::uint64_t file_size = 0;
    std::vector<std::pair<std::string, std::string>> headers;  // further header fields
};

Response json_response(int status, const json& value);
Response error_response(int status, const std::string& message);

// Thrown by handlers for an answer other than success; the router turns it into
// {"error": message} with the status.
class ApiError : public std::runtime_error {
  public:
    ApiError(int status, const std::string& message)
        : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

  private:
    int status_;
};

// What every handler may use: storage, the clock and the server's settings.
struct Context {
    db::Database& db;
    std::function<std::int64_t()> now_ms;  // wall clock, milliseconds since the epoch
    double time_scale = 1.0;               // game time runs this many times faster
    std::filesystem::path releases_dir;
    std::string public_origin;  // "http://host:port" that links handed to clients start with
    game::SignInLimits& sign_in_limits;
    std::int64_t starting_gems = 50;  // gems in every new kingdom
    // Sends a stored chat message to the live chat's audience of its channel. Call with
    // the database lock held.
    std::function<void(const game::ChatMessage&)> publish_chat;
    // One chat message's turn for a player, shared with the live chat: false when the
    // player is sending too fast. Unset: no limit.
    std::function<bool(std::int64_t user_id)> take_chat_turn;
    // Read-only connections for player reads (game/player_route.hpp); unset: the writer
    // serves them.
    db::ReadPool* readers = nullptr;
    // The writer's commit count as this request's reads began (db::Database::commits()):
    // what it sees is exactly the stored state for as long as the count stays the same.
    std::uint64_t commits_seen = 0;
    // Every player's standing, kept while nothing they depend on has changed; unset:
    // each ranking reads them afresh.
    game::StandingsCache* standings = nullptr;
};

}  // namespace kelvaro
