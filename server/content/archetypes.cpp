/*
 * Holds the hero archetypes as one constant table, built on the first call and shared by every
 * caller, together with a lookup by id that hands out pointers into that table.
 */
#include "content/content.hpp"

namespace kelvaro::content {

const std::vector<Archetype>& archetypes() {
    // Rows are filled by position, so they must follow the field order of Archetype: after the
    // emoji come health, attack, defense, critical chance and dodge. Icon paths cannot be built
    // from ids, since "runebound" uses mystic-icon.png. The empty braces in the last row mean that
    // the exile starts with no items.
    static const std::vector<Archetype> list = {
        {"vanguard",
         "Vanguard",
         "A shield-bearing front-liner who holds the line. Tough, steady and hard to bring "
         "down.",
         "/assets/img/hero/vanguard-icon.png",
         "🛡️",
         140,
         18,
         16,
         0.05,
         0.0,
         "bulwark",
         "Bulwark: +15% defense while below half health",
         {{"iron_shield", "Iron Shield", 1}, {"health_potion", "Health Potion", 3}}},
        {"stormblade",
         "Stormblade",
         "A swift duelist who strikes like lightning and slips away before the counter.",
         "/assets/img/hero/stormblade-icon.png",
         "⚡",
         100,
         26,
         8,
         0.15,
         0.05,
         "storm_edge",
         "Storm Edge: critical hits strike twice",
         {{"twin_blades", "Twin Blades", 1},
          {"swift_boots", "Swift Boots", 1},
          {"health_potion", "Health Potion", 2}}},
        {"runebound",
         "Runebound",
         "A scholar of the old runes who bends mana into fire and frost. Fragile but "
         "devastating.",
         "/assets/img/hero/mystic-icon.png",
         "🔮",
         85,
         30,
         7,
         0.10,
         0.0,
         "rune_surge",
         "Rune Surge: +20% mana production in your kingdom",
         {{"rune_staff", "Rune Staff", 1}, {"mana_potion", "Mana Potion", 3}}},
        {"exile",
         "Exile",
         "A banished wanderer who survives on cunning, striking from the shadows.",
         "/assets/img/hero/shadowexile-icon.png",
         "🗡️",
         95,
         22,
         9,
         0.20,
         0.12,
         "shadow_step",
         "Shadow Step: first strike in every fight is a guaranteed critical",
         {}},
    };
    return list;
}

// Compares text, not pointers, and case counts. An unknown id gives nullptr, which callers must
// test for. A found pointer stays valid because the table is never changed after it is built.
const Archetype* find_archetype(const std::string& id) {
    for (const auto& a : archetypes()) {
        if (id == a.id) {
            return &a;
        }
    }
    return nullptr;
}

}  // namespace kelvaro::content
