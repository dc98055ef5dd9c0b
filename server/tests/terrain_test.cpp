// The terrain rule, fixed by the shared table of sample tiles and by the map-wide
// properties the world map relies on.

#include "game/terrain.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

using namespace kelvaro::game;

TEST(Terrain, MatchesSharedSampleTable) {
    std::ifstream in(KELVARO_TERRAIN_SAMPLES);
    ASSERT_TRUE(in) << "cannot open " << KELVARO_TERRAIN_SAMPLES;
    auto doc = nlohmann::json::parse(in);
    const auto& samples = doc.at("samples");
    // Without this, an empty or cut-down table would let the loop pass while checking little or
    // nothing.
    ASSERT_GT(samples.size(), 100u);
    for (const auto& s : samples) {
        int x = s.at("x");
        int y = s.at("y");
        EXPECT_EQ(terrain_name(terrain_at(x, y)), s.at("terrain").get<std::string>())
            << "tile (" << x << ", " << y << ")";
    }
}

// Visits each tile, with ASSERT rather than EXPECT so that a broken rule stops at the first bad
// tile instead of printing thousands.
TEST(Terrain, CityDiscSnowAndDesertBoundsHoldOverTheWholeMap) {
    for (int x = 0; x < kWorldSize; ++x) {
        for (int y = 0; y < kWorldSize; ++y) {
            Terrain t = terrain_at(x, y);
            // The edge is outside: (264, 250) lies 14 from the centre and is city, (265, 250) lies
            // exactly 15 away and is not.
            bool in_disc = std::hypot(x - 250.0, y - 250.0) < 15.0;
            ASSERT_EQ(t == Terrain::city, in_disc) << x << "," << y;
            // Unlike the city check, which holds both ways, these two only bound where the terrain
            // may occur; other terrain may lie there too.
            if (t == Terrain::snow) {
                ASSERT_LT(y, 50) << x << "," << y;
            }
            if (t == Terrain::desert) {
                ASSERT_TRUE(x > 300 && y < 200) << x << "," << y;
            }
        }
    }
}

TEST(Terrain, OnlyWaterAndMountainBlock) {
    EXPECT_FALSE(is_passable(Terrain::water));
    EXPECT_FALSE(is_passable(Terrain::mountain));
    for (Terrain t :
         {Terrain::city, Terrain::forest, Terrain::desert, Terrain::snow, Terrain::plains}) {
        EXPECT_TRUE(is_passable(t)) << terrain_name(t);
    }
}

TEST(Terrain, KingdomSitesArePassableAndOutsideTheCity) {
    for (std::int64_t id = 1; id <= 200; ++id) {
        auto [x, y] = kingdom_site(id);
        EXPECT_TRUE(is_passable(terrain_at(x, y))) << id;
        // Fails only when both distances are below 30, so the kept-free area is a square: a site
        // 30 away in x passes whatever its y.
        EXPECT_FALSE(std::abs(x - kSpawnX) < 30 && std::abs(y - kSpawnY) < 30) << id;
    }
}
