/*
 * Constant tables for combat: soldiers, formations, foes, battle sites and world bosses. Each is
 * built on first use and returned by reference, and the two lookups search their table from the
 * front.
 */
#include <algorithm>

#include "content/content.hpp"

namespace kelvaro::content {

const std::vector<UnitKind>& unit_kinds() {
    // Gold and food per soldier, as the army page shows them.
    static const std::vector<UnitKind> kinds = {
        {"knight", 100, 50, 120, 15, 12, 5},
        {"archer", 120, 40, 80, 18, 6, 7},
        {"mage", 150, 30, 70, 22, 4, 6},
        {"healer", 130, 45, 90, 8, 8, 6},
    };
    return kinds;
}

// Never fails: an unlisted type gets the first row. The knight must therefore stay first in
// unit_kinds(), and that table must not be empty.
const UnitKind& unit_kind_or_knight(const std::string& type) {
    const auto& kinds = unit_kinds();
    auto it =
        std::find_if(kinds.begin(), kinds.end(), [&](const UnitKind& k) { return type == k.type; });
    return it != kinds.end() ? *it : kinds.front();
}

const std::vector<Formation>& formations() {
    static const std::vector<Formation> list = {
        {"balanced", 5, 5, 5},
        {"offensive", 15, 0, 0},
        {"defensive", 0, 15, 0},
        {"speed", 0, 0, 20},
    };
    return list;
}

// Unlike the unit lookup there is no fallback row; an unknown id gives nullptr.
const Formation* find_formation(const std::string& id) {
    for (const auto& f : formations()) {
        if (id == f.id) {
            return &f;
        }
    }
    return nullptr;
}

const std::vector<EnemyKind>& enemy_kinds() {
    static const std::vector<EnemyKind> kinds = {
        {"Goblin Raider", 10, 8, 6}, {"Orc Brute", 16, 12, 4}, {"Bandit Archer", 12, 10, 8},
        {"Dark Acolyte", 14, 14, 5}, {"Dire Wolf", 8, 9, 9},
    };
    return kinds;
}

const std::vector<const char*>& battle_sites() {
    static const std::vector<const char*> sites = {
        "Ashen Ford", "Greywood Pass", "Saltmarsh", "Old Watch Hill", "Thornfield", "Crow's Gate",
    };
    return sites;
}

const std::vector<WorldBossKind>& world_boss_kinds() {
    // Both bosses pay 2 gold per hit point: 100000 for 50000 and 40000 for 20000.
    static const std::vector<WorldBossKind> kinds = {
        {"Ancient Dragon Vyrmax", 50, 50000, 800, 400, 100000, 3600},
        {"Frost Titan Halgrim", 35, 20000, 450, 250, 40000, 1800},
    };
    return kinds;
}

}  // namespace kelvaro::content
