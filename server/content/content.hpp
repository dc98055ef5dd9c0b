#pragma once
// Seed content of the game: archetypes, building types and enemy kinds. Plain tables,
// compiled in; the game rules read them, nothing writes them.

#include <array>
#include <string>
#include <vector>

namespace kelvaro::content {

struct StartingItem {
    const char* id;
    const char* name;
    int quantity;
};

struct Archetype {
    const char* id;
    const char* name;
    const char* description;
    const char* icon;
    const char* emoji;
    int max_hp;
    int atk;
    int def;
    double crit;
    double dodge;  // 0 when the archetype has no dodge
    const char* passive_id;
    const char* passive_label;
    std::vector<StartingItem> starting_items;
};

const std::vector<Archetype>& archetypes();
const Archetype* find_archetype(const std::string& id);

// The seven resources of a kingdom, in this order everywhere.
enum Resource { kGold = 0, kWood, kStone, kFood, kIron, kMana, kGems, kResourceCount };
// Resources that buildings produce and storage limits (gems are bought, not produced).
constexpr int kProducedCount = 6;
constexpr std::array<const char*, kResourceCount> kResourceNames = {"gold", "wood", "stone", "food",
                                                                    "iron", "mana", "gems"};
// How the player reads each resource's name.
constexpr std::array<const char*, kResourceCount> kResourceLabels = {
    "Kelvaro Coins", "Wood", "Stone", "Food", "Iron", "Mana", "Gems"};

struct Cost {
    long long gold = 0, wood = 0, stone = 0, iron = 0;
};

struct BuildingType {
    const char* type;
    const char* name;
    const char* image;
    const char* description;
    int max_level;
    bool constructible;       // the castle comes with the kingdom and cannot be ordered
    Cost base_cost;           // cost of building it (level 1); level n+1 costs base × 1.6^n
    int base_seconds;         // time to build; level n+1 takes base × 1.5^n
    int produces;             // a Resource, or -1
    int per_hour;             // production per level, units per game hour
    int storage_bonus;        // storage added per level, each produced resource
    int power;                // kingdom power per level
    const char* bonus_label;  // effect shown for non-producing buildings, "" for none
    int bonus_per_level;      // percent per level for that effect
};

const std::vector<BuildingType>& building_types();
const BuildingType* find_building_type(const std::string& type);

struct MobKind {
    const char* type;
    const char* name;
    int min_level;
    int max_level;
    bool boss;
};

// The twenty kinds the world map knows glyphs for.
const std::vector<MobKind>& mob_kinds();

// Enemy levels grow with the distance from the spawn point, so a new hero meets foes of
// its own size first. `ring` is the larger of the two axis distances from the spawn
// point; enemies never stand inside kMobFreeRing. The ring just outside holds levels up
// to kMobStartTopLevel, and every kMobTilesPerLevel tiles farther out the top level rises
// by one (at most kMobMaxLevel); the lowest level is kMobLevelSpan below the top.
constexpr int kMobFreeRing = 20;
constexpr int kMobStartTopLevel = 3;
constexpr int kMobTilesPerLevel = 8;
constexpr int kMobLevelSpan = 5;
constexpr int kMobMaxLevel = 30;

struct LevelBand {
    int lowest;
    int highest;
};
LevelBand mob_level_band(int ring);

}  // namespace kelvaro::content

namespace kelvaro::content {

// What a quest objective counts. Each area of the game reports its events through
// game::report_progress(); an objective counts the events of its kind from the moment
// its quest is accepted.
enum class QuestEvent {
    ResourcesCollected,    // subject: the resource ("gold" … "mana"); amount: units
    BuildingBuilt,         // subject: the building type; amount: 1
    BuildingUpgraded,      // subject: the building type; amount: 1
    UnitsTrained,          // subject: the unit type; amount: units
    BattleWon,             // subject: the enemy kind, may be empty; amount: battles
    ItemCrafted,           // subject: the recipe or item id; amount: items
    AllianceContribution,  // subject: the resource given, may be empty; amount: 1
    // Reported beside AllianceContribution for the same gift. subject: the resource given;
    // amount: the contribution points it earned.
    AlliancePointsGiven,
    // A sale on the market, reported for the buyer and for the seller. subject: the
    // resource traded; amount: 1.
    MarketTrade,
};

struct QuestObjective {
    const char* description;
    QuestEvent event;
    const char* subject;  // "" counts every subject of the event
    int target;
};

struct QuestReward {
    long long exp;
    long long gold;
    std::vector<StartingItem> items;  // {itemId, name, quantity}
};

struct QuestDef {
    const char* id;
    const char* name;
    const char* description;
    const char* type;  // "story", "gather", "kill", "daily", "weekly", …
    int difficulty;    // 1 (easy) to 5
    QuestReward rewards;
    std::vector<QuestObjective> objectives;
};

// Quests that stay on offer until the player has claimed them once.
const std::vector<QuestDef>& standing_quests();
// The pools the daily and weekly offers rotate through.
const std::vector<QuestDef>& daily_quest_pool();
const std::vector<QuestDef>& weekly_quest_pool();

struct SkillDef {
    const char* id;
    const char* name;
    const char* description;
    const char* category;
    const char* icon;
    int max_level;
    std::vector<const char*> prerequisites;
    int required_level;
    const char* effect_type;
    double effect_value;  // per level, may be negative
};

// The skill trees' categories in display order, and the skills in tree order.
const std::vector<const char*>& skill_categories();
const std::vector<SkillDef>& skills();
const SkillDef* find_skill(const std::string& id);

// A kind of soldier the barracks train: what one soldier costs and its combat values.
struct UnitKind {
    const char* type;
    int gold;
    int food;
    int hp;
    int attack;
    int defense;
    int speed;
};

// knight, archer, mage, healer. A type not listed here trains with the knight's row.
const std::vector<UnitKind>& unit_kinds();
const UnitKind& unit_kind_or_knight(const std::string& type);

// A battle formation and the percent it adds to the army's attack, defense and speed.
struct Formation {
    const char* id;
    int attack_pct;
    int defense_pct;
    int speed_pct;
};

const std::vector<Formation>& formations();
const Formation* find_formation(const std::string& id);

// Foes of the arena's battles; their values grow with the strength of the deployed army.
struct EnemyKind {
    const char* name;
    int hp_share;      // percent of the army's damage per round this foe can take, ×10
    int attack_share;  // percent of the army's largest group health it strikes for
    int speed;
};

const std::vector<EnemyKind>& enemy_kinds();
// Names of battle sites, picked by the battle's number.
const std::vector<const char*>& battle_sites();

// The shared bosses of the world, in place from the first start.
struct WorldBossKind {
    const char* name;
    int level;
    int hp;
    int attack;
    int defense;
    int reward_pool;      // gold shared out among the hunters when it falls
    int respawn_seconds;  // game seconds until it returns after falling
};

const std::vector<WorldBossKind>& world_boss_kinds();

}  // namespace kelvaro::content

namespace kelvaro::content {

// One reward of a battle-pass track: an amount of one resource, credited to the treasury.
struct PassReward {
    const char* name;
    long long amount;
    const char* icon;  // what the client draws: "coins", "wood", "gems", …
    Resource resource;
};

struct PassTier {
    int tier;
    long long xp_required;  // pass XP of the season at which the tier is reached
    PassReward free_reward;
    PassReward premium_reward;
};

// The season's ladder, tier 1 first; tier 1 is reached at 0 XP and tier n + 1 takes
// n × 500 XP more than tier n.
const std::vector<PassTier>& pass_tiers();

// A challenge of the week: counts one kind of event and pays pass XP once when met.
struct PassChallenge {
    const char* id;
    const char* name;
    const char* description;
    QuestEvent event;
    long long target;
    long long xp_reward;
};

const std::vector<PassChallenge>& pass_challenges();

// The seasons' names, repeating in this order.
const std::vector<const char*>& season_names();

}  // namespace kelvaro::content
