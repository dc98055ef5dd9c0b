/*
 * Lists the world map's enemy kinds with their level ranges, and works out which enemy levels
 * belong at a given distance from the spawn point.
 */
#include <algorithm>

#include "content/content.hpp"

namespace kelvaro::content {

const std::vector<MobKind>& mob_kinds() {
    static const std::vector<MobKind> list = {
        {"wretch", "Wretch", 1, 8, false},
        {"ravager", "Ravager", 8, 20, false},
        {"acolyte", "Acolyte", 5, 15, false},
        {"colossus", "Colossus", 20, 30, true},
        {"warden", "Warden", 15, 25, false},
        {"wyrm", "Wyrm", 22, 30, true},
        {"gatekeeper", "Gatekeeper", 18, 28, true},
        {"wolf", "Wolf", 1, 10, false},
        {"bear", "Bear", 4, 14, false},
        {"bandit", "Bandit", 2, 12, false},
        {"skeleton", "Skeleton", 3, 14, false},
        {"goblin", "Goblin", 1, 9, false},
        {"orc", "Orc", 6, 18, false},
        {"dragon", "Dragon", 25, 30, true},
        {"spider", "Spider", 2, 12, false},
        {"slime", "Slime", 1, 6, false},
        {"troll", "Troll", 10, 22, false},
        {"vampire", "Vampire", 12, 24, false},
        {"ghost", "Ghost", 5, 16, false},
        {"demon", "Demon", 16, 28, false},
    };
    return list;
}

LevelBand mob_level_band(int ring) {
    // Rings inside the free zone count as 0 tiles beyond it, so they get the starting band instead
    // of a lower one.
    int beyond = ring > kMobFreeRing ? ring - kMobFreeRing : 0;
    int highest = std::min(kMobMaxLevel, kMobStartTopLevel + beyond / kMobTilesPerLevel);
    // Ring 100 is 80 tiles beyond, giving 3 + 80 / 8 = 13 and the band 8 to 13. At ring 20 the
    // lowest would be -2, so it is raised to 1.
    return {std::max(1, highest - kMobLevelSpan), highest};
}

}  // namespace kelvaro::content
