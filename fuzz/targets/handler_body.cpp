// A request body straight into each route's handler, signed in as the world's player:
// past the HTTP parser and the session check, so every input spends itself on the
// handlers' body, path and query readers. The first byte picks the route, the second
// who asks; the text up to the first newline fills the route's {parameters} (split at
// '/'), then the query up to the next newline, and the rest is the body.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "json_mutator.hpp"
#include "server_world.hpp"

namespace {

using namespace kelvaro;

struct Route {
    const char* method;
    const char* pattern;
};

// Every route the server registers; a route missing here is still reached by the
// HTTP target, only more slowly.
constexpr Route kRoutes[] = {
    {"GET", "/api/activity"},
    {"GET", "/api/alliance"},
    {"GET", "/api/alliance/my"},
    {"GET", "/api/archetypes"},
    {"GET", "/api/archetypes/my/archetype"},
    {"GET", "/api/auth/me"},
    {"GET", "/api/combat/instances"},
    {"GET", "/api/combat/units"},
    {"GET", "/api/combat/world-boss"},
    {"GET", "/api/crafting/inventory"},
    {"GET", "/api/crafting/queue"},
    {"GET", "/api/crafting/recipes"},
    {"GET", "/api/economy/battle-pass"},
    {"GET", "/api/exp/stats"},
    {"GET", "/api/inventory"},
    {"GET", "/api/kingdom"},
    {"GET", "/api/kingdom/buildings/available"},
    {"GET", "/api/leaderboard"},
    {"GET", "/api/mobs"},
    {"GET", "/api/quests"},
    {"GET", "/api/quests/daily"},
    {"GET", "/api/quests/weekly"},
    {"GET", "/api/skills"},
    {"GET", "/api/updates/{platform}/{arch}/{version}"},
    {"GET", "/releases/{file}"},
    {"POST", "/api/alliance"},
    {"POST", "/api/alliance/chat"},
    {"POST", "/api/alliance/contribute"},
    {"POST", "/api/alliance/leave"},
    {"POST", "/api/alliance/{id}/join"},
    {"POST", "/api/archetypes/select"},
    {"POST", "/api/auth/login"},
    {"POST", "/api/auth/logout"},
    {"POST", "/api/auth/password"},
    {"POST", "/api/auth/register"},
    {"POST", "/api/combat/deploy"},
    {"POST", "/api/combat/instances/{id}/action"},
    {"POST", "/api/combat/units/train"},
    {"POST", "/api/combat/world-boss/attack"},
    {"POST", "/api/crafting/complete"},
    {"POST", "/api/crafting/craft"},
    {"POST", "/api/crafting/queue/{id}/cancel"},
    {"POST", "/api/economy/battle-pass/claim/{tier}"},
    {"POST", "/api/economy/battle-pass/upgrade"},
    {"POST", "/api/inventory/discard/{id}"},
    {"POST", "/api/inventory/equip/{id}"},
    {"POST", "/api/inventory/use/{id}"},
    {"POST", "/api/kingdom/buildings"},
    {"POST", "/api/kingdom/buildings/{id}/upgrade"},
    {"POST", "/api/kingdom/collect"},
    {"POST", "/api/mobs/{id}/attack"},
    {"POST", "/api/quests/{id}/accept"},
    {"POST", "/api/quests/{id}/complete"},
    {"POST", "/api/skills/allocate"},
    {"POST", "/api/skills/reset"},
};

std::string_view take_line(std::string_view& rest) {
    auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return line;
}

// The pattern with each {parameter} replaced by the next '/'-separated piece of `args`.
std::string fill(std::string_view pattern, std::string_view args) {
    std::string path;
    while (!pattern.empty()) {
        auto open = pattern.find('{');
        path += pattern.substr(0, open);
        if (open == std::string_view::npos) {
            break;
        }
        auto close = pattern.find('}', open);
        pattern.remove_prefix(close + 1);
        auto cut = args.find('/');
        path += args.substr(0, cut);
        args.remove_prefix(cut == std::string_view::npos ? args.size() : cut + 1);
    }
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    auto& world = fuzz::ServerWorld::get();
    world.advance_clock(61'000);
    const Route& route = kRoutes[data[0] % std::size(kRoutes)];
    std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    Request req;
    req.method = route.method;
    req.path = fill(route.pattern, take_line(rest));
    req.query = std::string(take_line(rest));
    req.remote_address = "127.0.0.1";
    switch (data[1] % 4) {
        case 0:
        case 1:
            req.authorization = "Bearer " + world.token();
            break;
        case 2:
            req.authorization = "Bearer 0000";
            break;
        default:
            break;
    }
    req.body = fuzz::with_token(std::string(rest), world.token());
    fuzz::check_answer(world.app().handle(req));
    return 0;
}

#ifdef KELVARO_FUZZING
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

// Half the mutations change the body as JSON when it is JSON; the rest change bytes.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t max_size, unsigned seed) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto params_end = size < 2 ? std::string_view::npos : input.find('\n', 2);
    const auto query_end =
        params_end == std::string_view::npos ? params_end : input.find('\n', params_end + 1);
    if (seed % 2 == 0 && query_end != std::string_view::npos) {
        if (auto body = kelvaro::fuzz::mutate_json(input.substr(query_end + 1), seed / 2)) {
            const std::string out = std::string(input.substr(0, query_end + 1)) + *body;
            if (out.size() <= max_size) {
                std::memcpy(data, out.data(), out.size());
                return out.size();
            }
        }
    }
    return LLVMFuzzerMutate(data, size, max_size);
}
#endif
