#pragma once
// The crafting endpoints: recipes, the player's materials, orders in the crafting queue,
// cancelling (materials given back) and collecting finished orders.

#include "router.hpp"

namespace kelvaro::game {

// Orders a player may have in the queue at once, and crafts one order may ask for.
constexpr int kMaxCraftingOrders = 20;
constexpr int kMaxCraftQuantity = 100;

void add_crafting_routes(Router& router);

}  // namespace kelvaro::game
