#pragma once
// The arena's rules as pure functions over plain state: the foes a deployment meets,
// one round of a battle, its rewards, and how a world boss's pool is shared out.
// The endpoints (game/combat_api.cpp) load and store this state around them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/content.hpp"

namespace kelvaro::game {

struct Fighter {
    std::string id;
    std::string name;
    std::string type;  // unit type; "enemy" for foes
    int count = 1;
    int hp = 0;
    int max_hp = 0;
    int attack = 0;
    int defense = 0;
    int speed = 0;
    bool alive() const { return hp > 0; }
};

struct Reward {
    std::string type;  // "gold", "food" or "experience"
    std::int64_t amount = 0;
};

struct Battle {
    int round = 0;
    std::string status = "active";  // active, completed, failed, retreated
    bool special_used = false;
    content::Formation formation{"balanced", 5, 5, 5};
    std::vector<Fighter> army;
    std::vector<Fighter> enemies;
    std::vector<Reward> rewards;
};

// A battle stops failing after this many rounds without a victory.
constexpr int kMaxRounds = 20;

enum class Action { Attack, Defend, Special, Retreat };
std::optional<Action> parse_action(const std::string& text);

// The foes a deployed army meets: three of them, picked by the battle number `seed`,
// strong enough to take about four rounds of the army's plain attacks.
std::vector<Fighter> generate_enemies(const std::vector<Fighter>& army, std::int64_t seed);

// The army's damage in one plain attack: soldiers × attack, with the formation's bonus.
std::int64_t army_damage(const std::vector<Fighter>& army, const content::Formation& f);

// Plays one round. Refusals (battle over, special used twice) come back as their text
// and leave the battle as it was.
std::optional<std::string> play_round(Battle& b, Action action);

// Gold for each hunter of a fallen boss: the pool split by share of the damage, rounded
// down. `damage` lists each hunter's damage; the answer is in the same order.
std::vector<std::int64_t> share_pool(std::int64_t pool, const std::vector<std::int64_t>& damage);

}  // namespace kelvaro::game
