// Fills a fresh server database with players before a load run, so the leaderboard can
// be timed against thousands of kingdoms without hashing thousands of passwords.
//
//   kelvaro_seed_players DB_PATH COUNT
//
// Each player gets an account that cannot sign in (its password hash matches no
// password), a kingdom with a few buildings at varied levels, the starting army and some
// experience, victories and gathered resources, so every ranking has something to sort.

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "db/database.hpp"
#include "game/kingdom_store.hpp"
#include "game/units.hpp"

using namespace kelvaro;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kelvaro_seed_players DB_PATH COUNT\n");
        return 2;
    }
    long count = std::strtol(argv[2], nullptr, 10);
    db::Database db(argv[1]);
    db::Transaction tx(db);
    for (long i = 0; i < count; ++i) {
        std::string name = "seeded" + std::to_string(i);
        auto st = db.prepare(
            "INSERT INTO users(username, email, display_name, password_hash, total_exp, "
            "victories, created_at) VALUES (?,?,?,'!',?,?,'2026-01-01T00:00:00Z')");
        st.bind(1, name).bind(2, name + "@seed.test").bind(3, name);
        st.bind(4, static_cast<std::int64_t>((i * 7919) % 20000));
        st.bind(5, static_cast<std::int64_t>(i % 37)).run();
        std::int64_t uid = db.last_insert_id();
        auto k = game::create_kingdom(db, uid, name + "'s Kingdom", static_cast<int>(i % 500),
                                      static_cast<int>((i / 500) % 500), 0);
        game::BuildingState farm;
        farm.type = "farm";
        farm.level = 1 + static_cast<int>(i % 5);
        game::BuildingState mine;
        mine.type = "mine";
        mine.level = 1 + static_cast<int>(i % 3);
        k.buildings.push_back(farm);
        k.buildings.push_back(mine);
        k.total[0] = (i * 131) % 9000;
        game::save_kingdom(db, k);
        game::give_starting_units(db, uid);
    }
    tx.commit();
    return 0;
}
