// The battle pass's ladder and weekly challenges. Rewards follow a five-tier cycle that
// grows with the tier, with gems on every fifth tier of both tracks, so a free player can
// earn the price of the premium pass over a season.

#include "content/content.hpp"

namespace kelvaro::content {

namespace {

constexpr int kTierCount = 30;
constexpr long long kXpStep = 500;

struct Grant {
    const char* name;
    const char* icon;
    Resource resource;
    long long per_tier;  // amount = per_tier × tier number
};

constexpr Grant kFreeCycle[] = {
    {"Kelvaro Coins", "coins", kGold, 250},
    {"Wood", "wood", kWood, 300},
    {"Food", "food", kFood, 300},
    {"Stone", "stone", kStone, 300},
    {"Gems", "gems", kGems, 20},
};

constexpr Grant kPremiumCycle[] = {
    {"Kelvaro Coins", "coins", kGold, 500},
    {"Mana", "mana", kMana, 100},
    {"Wood", "wood", kWood, 600},
    {"Iron", "iron", kIron, 300},
    {"Gems", "gems", kGems, 50},
};

PassReward reward_at(const Grant (&cycle)[5], int tier) {
    const Grant& g = cycle[(tier - 1) % 5];
    return PassReward{g.name, g.per_tier * tier, g.icon, g.resource};
}

}  // namespace

const std::vector<PassTier>& pass_tiers() {
    static const std::vector<PassTier> tiers = [] {
        std::vector<PassTier> out;
        for (int n = 1; n <= kTierCount; ++n) {
            long long required = kXpStep * n * (n - 1) / 2;
            out.push_back(
                PassTier{n, required, reward_at(kFreeCycle, n), reward_at(kPremiumCycle, n)});
        }
        return out;
    }();
    return tiers;
}

const std::vector<PassChallenge>& pass_challenges() {
    using E = QuestEvent;
    static const std::vector<PassChallenge> list = {
        {"battle_hardened", "Battle Hardened", "Win 5 battles in the combat arena", E::BattleWon, 5,
         1000},
        {"resource_baron", "Resource Baron", "Collect 5,000 resources from your kingdom",
         E::ResourcesCollected, 5000, 750},
        {"drill_sergeant", "Drill Sergeant", "Train 20 units in the barracks", E::UnitsTrained, 20,
         500},
        {"master_builder", "Master Builder", "Finish 3 building upgrades", E::BuildingUpgraded, 3,
         600},
        {"artisan", "Artisan", "Craft 10 items", E::ItemCrafted, 10, 500},
    };
    return list;
}

const std::vector<const char*>& season_names() {
    static const std::vector<const char*> names = {"Season of Embers", "Season of Frost",
                                                   "Season of Shadows", "Season of Storms"};
    return names;
}

}  // namespace kelvaro::content
