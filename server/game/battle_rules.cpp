/*
 * Computes arena battles in whole numbers, changing only the state passed in. generate_enemies
 * sizes the foes from the army's own damage and toughness, then play_round is called once per
 * player action until status leaves "active". Within a round the two sides strike in order of
 * speed, each strike working on the hp the other has left. Fallen fighters stay in their lists
 * with 0 hp, so skipping them is up to each loop, and the rewards can still be worked out from
 * max_hp.
 */
#include "game/battle_rules.hpp"

#include <algorithm>
#include <numeric>

namespace kelvaro::game {

namespace {

// Multiplies before dividing, so the fraction is dropped only once: 20 with 5 percent is 21, while
// 7 stays 7.
std::int64_t with_pct(std::int64_t value, int pct) {
    return value * (100 + pct) / 100;
}

bool any_alive(const std::vector<Fighter>& side) {
    return std::any_of(side.begin(), side.end(), [](const Fighter& f) { return f.alive(); });
}

int fastest(const std::vector<Fighter>& side) {
    int best = 0;
    for (const auto& f : side) {
        if (f.alive()) {
            best = std::max(best, f.speed);
        }
    }
    return best;
}

// Damage runs through the foes in order; what kills one carries on to the next.
void strike_enemies(std::vector<Fighter>& enemies, std::int64_t damage) {
    for (auto& e : enemies) {
        if (damage <= 0) {
            break;
        }
        if (!e.alive()) {
            continue;
        }
        std::int64_t dealt = std::min<std::int64_t>(damage, e.hp);
        // dealt is at most e.hp, so the cast can't overflow and hp stops at exactly 0.
        e.hp -= static_cast<int>(dealt);
        damage -= dealt;
    }
}

// Each living foe strikes the first standing group; its defense (with the formation)
// takes half its value off every blow, and defending halves what is left.
void strike_army(Battle& b, bool defending) {
    for (const auto& e : b.enemies) {
        if (!e.alive()) {
            continue;
        }
        auto target =
            std::find_if(b.army.begin(), b.army.end(), [](const Fighter& f) { return f.alive(); });
        if (target == b.army.end()) {
            return;
        }
        // Attack 30 against defense 20 with a 5 percent formation: 21 / 2 = 10 is taken off,
        // leaving 20, or 10 when defending. The floors of 1 below mean that even the best guard
        // loses hp to each blow. Damage beyond the target's hp is lost.
        std::int64_t guard = with_pct(target->defense, b.formation.defense_pct) / 2;
        std::int64_t blow = std::max<std::int64_t>(1, e.attack - guard);
        if (defending) {
            blow = std::max<std::int64_t>(1, blow / 2);
        }
        target->hp = static_cast<int>(std::max<std::int64_t>(0, target->hp - blow));
    }
}

std::vector<Reward> victory_rewards(const std::vector<Fighter>& enemies) {
    std::int64_t strength = 0;
    for (const auto& e : enemies) {
        strength += e.max_hp;
    }
    // Uses max_hp, since the fallen foes have no hp left. Foes with 400 in total give 300 gold,
    // 150 food and 100 experience.
    return {{"gold", 100 + strength / 2}, {"food", 50 + strength / 4}, {"experience", 100}};
}

}  // namespace

std::optional<Action> parse_action(const std::string& text) {
    if (text == "attack")
        return Action::Attack;
    if (text == "defend")
        return Action::Defend;
    if (text == "special")
        return Action::Special;
    if (text == "retreat")
        return Action::Retreat;
    return std::nullopt;
}

// A wounded group strikes with its full count until its hp reaches 0, then adds nothing.
std::int64_t army_damage(const std::vector<Fighter>& army, const content::Formation& f) {
    std::int64_t sum = 0;
    for (const auto& u : army) {
        if (u.alive()) {
            sum += static_cast<std::int64_t>(u.count) * u.attack;
        }
    }
    return with_pct(sum, f.attack_pct);
}

std::vector<Fighter> generate_enemies(const std::vector<Fighter>& army, std::int64_t seed) {
    const auto& kinds = content::enemy_kinds();
    std::int64_t damage = std::max<std::int64_t>(1, army_damage(army, {"", 0, 0, 0}));
    int toughest = 1;
    for (const auto& u : army) {
        toughest = std::max(toughest, u.max_hp);
    }
    std::vector<Fighter> foes;
    for (int i = 0; i < 3; ++i) {
        // Takes three neighbouring kinds, wrapping at the end of the list. seed must not be
        // negative, as the index would be too.
        const auto& k = kinds[static_cast<std::size_t>((seed + i) % std::ssize(kinds))];
        Fighter f;
        f.id = "e" + std::to_string(i + 1);
        f.name = k.name;
        f.type = "enemy";
        // hp_share counts in tenths of one plain attack without formation: at 10, a foe has as
        // much hp as the army deals in a round.
        f.max_hp = static_cast<int>(std::max<std::int64_t>(10, damage * k.hp_share / 10));
        f.hp = f.max_hp;
        f.attack = std::max(1, toughest * k.attack_share / 100);
        f.speed = k.speed;
        foes.push_back(f);
    }
    return foes;
}

std::optional<std::string> play_round(Battle& b, Action action) {
    if (b.status != "active") {
        return "This battle is over";
    }
    if (action == Action::Retreat) {
        b.status = "retreated";
        return std::nullopt;
    }
    if (action == Action::Special && b.special_used) {
        return "The special attack has already been used in this battle";
    }
    b.special_used = b.special_used || action == Action::Special;
    bool defending = action == Action::Defend;
    // Damage is worked out when the turn runs, not before. If the foes go first, groups they bring
    // down no longer add to it.
    auto army_turn = [&] {
        std::int64_t damage = army_damage(b.army, b.formation);
        if (action == Action::Special)
            damage *= 2;
        if (defending)
            damage /= 2;
        strike_enemies(b.enemies, damage);
    };
    // The quicker side strikes first; a foe that falls before its turn does not strike.
    bool army_first = with_pct(fastest(b.army), b.formation.speed_pct) >= fastest(b.enemies);
    if (army_first) {
        army_turn();
        strike_army(b, defending);
    } else {
        strike_army(b, defending);
        army_turn();
    }
    ++b.round;
    // Victory is tested before the round limit, so felling the last foe in round 20 still wins.
    if (!any_alive(b.enemies)) {
        b.status = "completed";
        b.rewards = victory_rewards(b.enemies);
    } else if (!any_alive(b.army) || b.round >= kMaxRounds) {
        b.status = "failed";
    }
    return std::nullopt;
}

std::vector<std::int64_t> share_pool(std::int64_t pool, const std::vector<std::int64_t>& damage) {
    std::int64_t total = std::accumulate(damage.begin(), damage.end(), std::int64_t{0});
    std::vector<std::int64_t> shares;
    for (auto d : damage) {
        // Without damage each share is 0, which also avoids dividing by zero. A pool of 100 over
        // three equal hunters gives 33 each; the 1 left over goes to nobody.
        shares.push_back(total > 0 ? pool * d / total : 0);
    }
    return shares;
}

}  // namespace kelvaro::game
