#pragma once
// Seed content of the item economy: every kind of item a player can own, and the
// crafting recipes that make them. Plain tables, compiled in.

#include <string>
#include <utility>
#include <vector>

namespace kelvaro::content {

// What using one unit of a consumable does. "heal" restores the hero's health, "mana"
// adds mana to the kingdom's treasury.
struct UseEffect {
    const char* type;
    int amount;
};

struct ItemKind {
    const char* id;
    const char* name;
    const char* description;
    // "weapon", "armor", "accessory", "equipment", "consumable", "material" or "quest".
    const char* type;
    const char* rarity;  // "common", "uncommon", "rare", "epic" or "legendary"
    int level;           // 0 when the item has no level
    // Equippable items: the slot they take; one equipped item per slot. "" otherwise.
    const char* slot;
    std::vector<std::pair<const char*, int>> stats;  // stat name → bonus, in display order
    const char* icon;
    std::vector<UseEffect> use_effects;  // consumables only
    std::vector<const char*> effect_texts;
};

const std::vector<ItemKind>& item_kinds();
const ItemKind* find_item_kind(const std::string& id);
bool is_equippable(const ItemKind& kind);

struct RecipeMaterial {
    const char* item_id;
    const char* name;
    int quantity;  // per craft
};

struct Recipe {
    const char* id;
    const char* name;
    const char* description;
    const char* category;  // "weapon", "armor", "consumable", "material" or "trinket"
    const char* rarity;
    int level_required;
    int craft_seconds;  // game seconds for one craft
    std::vector<RecipeMaterial> materials;
    const char* result_item;
    int result_quantity;  // per craft
};

const std::vector<Recipe>& recipes();
const Recipe* find_recipe(const std::string& id);

}  // namespace kelvaro::content
