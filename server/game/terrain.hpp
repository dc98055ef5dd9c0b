#pragma once
// The world's terrain: a fixed rule from coordinates to a tile kind, shared with the
// interface's world map and mini map (both sides are checked against
// content/terrain_samples.json).

#include <cstdint>
#include <string_view>
#include <utility>

namespace kelvaro::game {

constexpr int kWorldSize = 500;
constexpr int kSpawnX = 250;
constexpr int kSpawnY = 250;

enum class Terrain { city, water, mountain, forest, desert, snow, plains };

Terrain terrain_at(int x, int y);
bool is_passable(Terrain t);
std::string_view terrain_name(Terrain t);

// A passable tile outside the city for a new kingdom, spread by the account id.
std::pair<int, int> kingdom_site(std::int64_t user_id);

}  // namespace kelvaro::game
