#pragma once
// One game server per fuzzing process: a fresh database in a temporary folder, removed
// at exit, and one signed-up player whose token inputs can name. Every target that
// drives the server shares it, so that an input reaches the handlers with a player
// already in the world instead of stopping at the session check.

#include <cstdint>
#include <memory>
#include <string>

#include "app.hpp"

namespace kelvaro::fuzz {

class ServerWorld {
  public:
    // The world of this process, made on first use.
    static ServerWorld& get();

    App& app() { return *app_; }
    // The signed-up player's bearer token.
    const std::string& token() const { return token_; }
    // Moves the world's clock on, so that timed work and rate limits see time pass
    // between inputs without the inputs depending on the wall clock.
    void advance_clock(std::int64_t ms) { now_ms_ += ms; }

    // Inputs write this in place of the player's token (the fuzzer cannot guess it).
    static constexpr const char* kTokenPlaceholder = "PLAYER-TOKEN";

  private:
    ServerWorld();

    std::string folder_;
    std::int64_t now_ms_ = 1'767'225'600'000;  // 2026-01-01, a fixed start
    std::unique_ptr<App> app_;
    std::string token_;
};

// Stops the process on an answer that shows a fault (a 500), so the fuzzer keeps
// the input.
void check_answer(const Response& response);

// `text` with every kTokenPlaceholder replaced by the player's token.
std::string with_token(std::string text, const std::string& token);

}  // namespace kelvaro::fuzz
