/*
 * Works out the kind of a tile from its coordinates alone and picks kingdom sites with the same
 * rule. Nothing is stored or random, so the same input gives the same answer each time.
 */
#include "game/terrain.hpp"

#include <cmath>

namespace kelvaro::game {

Terrain terrain_at(int x, int y) {
    const double dx = x - 250.0;
    const double dy = y - 250.0;
    // Tested before the waves so that the centre is city whatever they give there.
    if (std::sqrt(dx * dx + dy * dy) < 15.0) {
        return Terrain::city;
    }
    const double s = std::sin(0.05 * x) * std::cos(0.05 * y) + 0.5 * std::sin(0.1 * x + 0.05 * y) +
                     std::cos(0.08 * y) * std::sin(0.08 * x);
    if (s > 1.2) {
        return Terrain::water;
    }
    if (s > 0.8) {
        return Terrain::mountain;
    }
    // The order of the tests matters: values from 0.6 to 0.8 match no band and fall through, so
    // 0.7 at y = 30 is snow. Desert is tested before snow and wins where both fit.
    if (s > 0.2 && s < 0.6) {
        return Terrain::forest;
    }
    if (x > 300 && y < 200 && s < 0) {
        return Terrain::desert;
    }
    if (y < 50) {
        return Terrain::snow;
    }
    return Terrain::plains;
}

bool is_passable(Terrain t) {
    return t != Terrain::water && t != Terrain::mountain;
}

std::string_view terrain_name(Terrain t) {
    switch (t) {
        case Terrain::city:
            return "city";
        case Terrain::water:
            return "water";
        case Terrain::mountain:
            return "mountain";
        case Terrain::forest:
            return "forest";
        case Terrain::desert:
            return "desert";
        case Terrain::snow:
            return "snow";
        case Terrain::plains:
            return "plains";
    }
    return "plains";
}

std::pair<int, int> kingdom_site(std::int64_t user_id) {
    // Walk a fixed pseudo-random sequence seeded by the id until a passable tile outside
    // the city's square turns up; the sequence always finds one quickly.
    std::uint64_t s = static_cast<std::uint64_t>(user_id) * 0x9E3779B97F4A7C15ULL + 1;
    for (int i = 0; i < 10000; ++i) {
        // These shifts keep a zero state at zero for good, which the + 1 in the seed prevents for
        // id 0.
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        // Both coordinates fall in 10 to 489, which keeps sites 10 tiles off each edge.
        int x = static_cast<int>(s % 480) + 10;
        int y = static_cast<int>((s >> 32) % 480) + 10;
        if (std::abs(x - kSpawnX) < 30 && std::abs(y - kSpawnY) < 30) {
            continue;
        }
        if (is_passable(terrain_at(x, y))) {
            return {x, y};
        }
    }
    return {45, 67};
}

}  // namespace kelvaro::game
