#include "db/migrations.hpp"

#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "db/database.hpp"
#include "text/caseless.hpp"

namespace kelvaro::db {

namespace {

struct Migration {
    int version;
    const char* sql;
    // Work SQL alone cannot do, run after `sql` in the same transaction.
    void (*then)(Database&) = nullptr;
};

// Alliance names collide regardless of Unicode case and form, compared by their caseless
// key under a unique index. Names founded before that rule may already collide: each
// keeps its alliance, the oldest holds the key, and the others keep none (a new name is
// still checked against theirs, in game/alliances.cpp).
void key_alliance_names(Database& db) {
    std::vector<std::pair<std::int64_t, std::string>> rows;
    {
        auto st = db.prepare("SELECT id, name FROM alliances ORDER BY id");
        while (st.step()) {
            rows.emplace_back(st.col_int(0), st.col_text(1));
        }
    }
    std::set<std::string> taken;
    auto set_key = db.prepare("UPDATE alliances SET name_key = ? WHERE id = ?");
    for (const auto& [id, name] : rows) {
        std::string key = text::caseless_key(name);
        if (taken.insert(key).second) {
            set_key.bind(1, key).bind(2, id).run();
            set_key.reset();
        }
    }
    db.exec("CREATE UNIQUE INDEX alliances_name_key ON alliances(name_key)");
}

// Append new steps at the end; never edit a step that has shipped.
constexpr Migration kMigrations[] = {
    {1, R"sql(
CREATE TABLE users (
    id            INTEGER PRIMARY KEY,
    username      TEXT NOT NULL UNIQUE COLLATE NOCASE,
    email         TEXT NOT NULL UNIQUE COLLATE NOCASE,
    display_name  TEXT NOT NULL,
    password_hash TEXT NOT NULL,
    vip_tier      INTEGER NOT NULL DEFAULT 0,
    total_exp     INTEGER NOT NULL DEFAULT 0,
    victories     INTEGER NOT NULL DEFAULT 0,
    hp            INTEGER NOT NULL DEFAULT 100,
    max_hp        INTEGER NOT NULL DEFAULT 100,
    position_x    INTEGER NOT NULL DEFAULT 250,
    position_y    INTEGER NOT NULL DEFAULT 250,
    archetype_id  TEXT,
    created_at    TEXT NOT NULL
);
CREATE TABLE sessions (
    token_hash  BLOB PRIMARY KEY,
    user_id     INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    created_ms  INTEGER NOT NULL,
    expires_ms  INTEGER NOT NULL
);
CREATE INDEX sessions_user ON sessions(user_id);
CREATE TABLE kingdoms (
    id          INTEGER PRIMARY KEY,
    user_id     INTEGER NOT NULL UNIQUE REFERENCES users(id) ON DELETE CASCADE,
    name        TEXT NOT NULL,
    world_x     INTEGER NOT NULL,
    world_y     INTEGER NOT NULL,
    gold INTEGER NOT NULL, wood INTEGER NOT NULL, stone INTEGER NOT NULL,
    food INTEGER NOT NULL, iron INTEGER NOT NULL, mana INTEGER NOT NULL,
    gems INTEGER NOT NULL,
    pending_gold REAL NOT NULL DEFAULT 0, pending_wood REAL NOT NULL DEFAULT 0,
    pending_stone REAL NOT NULL DEFAULT 0, pending_food REAL NOT NULL DEFAULT 0,
    pending_iron REAL NOT NULL DEFAULT 0, pending_mana REAL NOT NULL DEFAULT 0,
    total_gold INTEGER NOT NULL DEFAULT 0, total_wood INTEGER NOT NULL DEFAULT 0,
    total_stone INTEGER NOT NULL DEFAULT 0, total_food INTEGER NOT NULL DEFAULT 0,
    total_iron INTEGER NOT NULL DEFAULT 0, total_mana INTEGER NOT NULL DEFAULT 0,
    accrued_ms  INTEGER NOT NULL
);
CREATE TABLE buildings (
    id            INTEGER PRIMARY KEY,
    kingdom_id    INTEGER NOT NULL REFERENCES kingdoms(id) ON DELETE CASCADE,
    type          TEXT NOT NULL,
    level         INTEGER NOT NULL,
    target_level  INTEGER,
    started_ms    INTEGER,
    ends_ms       INTEGER
);
CREATE INDEX buildings_kingdom ON buildings(kingdom_id);
CREATE TABLE units (
    id       INTEGER PRIMARY KEY,
    user_id  INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    type     TEXT NOT NULL,
    name     TEXT NOT NULL,
    level    INTEGER NOT NULL,
    count    INTEGER NOT NULL,
    hp       INTEGER NOT NULL,
    max_hp   INTEGER NOT NULL,
    attack   INTEGER NOT NULL,
    defense  INTEGER NOT NULL,
    speed    INTEGER NOT NULL,
    status   TEXT NOT NULL
);
CREATE INDEX units_user ON units(user_id);
CREATE TABLE mobs (
    id          INTEGER PRIMARY KEY,
    name        TEXT NOT NULL,
    type        TEXT NOT NULL,
    level       INTEGER NOT NULL,
    hp          INTEGER NOT NULL,
    max_hp      INTEGER NOT NULL,
    atk         INTEGER NOT NULL,
    behavior    TEXT NOT NULL,
    state       TEXT NOT NULL,
    position_x  INTEGER NOT NULL,
    position_y  INTEGER NOT NULL
);
)sql"},
    // Expired sessions are deleted on a timer.
    {2, R"sql(
CREATE INDEX sessions_expiry ON sessions(expires_ms);
)sql"},
    // Quests the player has accepted (progress per objective, as a JSON list of counts),
    // items granted as rewards, and points spent in the skill trees.
    {3, R"sql(
CREATE TABLE player_quests (
    user_id       INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    quest_id      TEXT NOT NULL,
    status        TEXT NOT NULL,
    progress      TEXT NOT NULL,
    accepted_ms   INTEGER NOT NULL,
    claimed_ms    INTEGER,
    PRIMARY KEY (user_id, quest_id)
);
CREATE TABLE player_items (
    user_id   INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    item_id   TEXT NOT NULL,
    name      TEXT NOT NULL,
    quantity  INTEGER NOT NULL,
    PRIMARY KEY (user_id, item_id)
);
CREATE TABLE player_skills (
    user_id   INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    skill_id  TEXT NOT NULL,
    level     INTEGER NOT NULL,
    PRIMARY KEY (user_id, skill_id)
);
)sql"},
    // The arena: injured units recover at a stored time; battles keep both sides as
    // JSON; world bosses remember each hunter's damage for the current life of the boss.
    {4, R"sql(
ALTER TABLE units ADD COLUMN recovers_ms INTEGER;
CREATE TABLE combat_instances (
    id            INTEGER PRIMARY KEY,
    user_id       INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    name          TEXT NOT NULL,
    type          TEXT NOT NULL,
    formation     TEXT NOT NULL,
    round         INTEGER NOT NULL,
    status        TEXT NOT NULL,
    special_used  INTEGER NOT NULL DEFAULT 0,
    player_units  TEXT NOT NULL,
    enemy_units   TEXT NOT NULL,
    rewards       TEXT NOT NULL,
    created_ms    INTEGER NOT NULL
);
CREATE INDEX combat_instances_user ON combat_instances(user_id);
CREATE TABLE world_bosses (
    id               INTEGER PRIMARY KEY,
    name             TEXT NOT NULL,
    level            INTEGER NOT NULL,
    hp               INTEGER NOT NULL,
    max_hp           INTEGER NOT NULL,
    attack           INTEGER NOT NULL,
    defense          INTEGER NOT NULL,
    reward_pool      INTEGER NOT NULL,
    respawn_seconds  INTEGER NOT NULL,
    generation       INTEGER NOT NULL DEFAULT 1,
    respawn_ms       INTEGER
);
CREATE TABLE boss_hits (
    boss_id     INTEGER NOT NULL REFERENCES world_bosses(id) ON DELETE CASCADE,
    generation  INTEGER NOT NULL,
    user_id     INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    damage      INTEGER NOT NULL,
    PRIMARY KEY (boss_id, generation, user_id)
);
)sql"},
    // Chat: one history for the live channels and the alliances' own chat. Messages of
    // the "alliance" channel carry their alliance; the others leave it null.
    {5, R"sql(
CREATE TABLE chat_messages (
    id           INTEGER PRIMARY KEY,
    channel      TEXT NOT NULL,
    alliance_id  INTEGER,
    user_id      INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    username     TEXT NOT NULL,
    sender_name  TEXT NOT NULL,
    text         TEXT NOT NULL,
    mentions     TEXT NOT NULL DEFAULT '[]',
    created_ms   INTEGER NOT NULL
);
CREATE INDEX chat_messages_channel ON chat_messages(channel, alliance_id, id);
)sql"},
    // Items and crafting: quest rewards, starting items, crafted goods and materials share
    // player_items, which now remembers what is equipped; accounts remember whether
    // their archetype's starting items were handed out (accounts that chose before get
    // them at their first look at their items). Crafting orders keep the materials they
    // took, so a cancel gives back exactly those.
    {6, R"sql(
ALTER TABLE player_items ADD COLUMN equipped INTEGER NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN starting_items_granted INTEGER NOT NULL DEFAULT 0;
CREATE TABLE crafting_orders (
    id          INTEGER PRIMARY KEY,
    user_id     INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    recipe_id   TEXT NOT NULL,
    quantity    INTEGER NOT NULL,
    materials   TEXT NOT NULL,
    started_ms  INTEGER NOT NULL,
    ends_ms     INTEGER NOT NULL
);
CREATE INDEX crafting_orders_user ON crafting_orders(user_id, id);
)sql"},
    // Alliances and their members. A player is in one alliance at most (user_id is
    // unique); the leader is the member whose role is 'leader'. Ids are never reused, so
    // a new alliance never inherits a dissolved one's chat. Gifts go to the treasury.
    {8, R"sql(
CREATE TABLE alliances (
    id                  INTEGER PRIMARY KEY AUTOINCREMENT,
    name                TEXT NOT NULL UNIQUE COLLATE NOCASE,
    tag                 TEXT NOT NULL UNIQUE COLLATE NOCASE,
    description         TEXT NOT NULL DEFAULT '',
    total_contribution  INTEGER NOT NULL DEFAULT 0,
    treasury_gold       INTEGER NOT NULL DEFAULT 0,
    treasury_gems       INTEGER NOT NULL DEFAULT 0,
    created_ms          INTEGER NOT NULL
);
CREATE TABLE alliance_members (
    id                   INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id              INTEGER NOT NULL UNIQUE REFERENCES users(id) ON DELETE CASCADE,
    alliance_id          INTEGER NOT NULL REFERENCES alliances(id) ON DELETE CASCADE,
    role                 TEXT NOT NULL,
    contribution_points  INTEGER NOT NULL DEFAULT 0,
    joined_ms            INTEGER NOT NULL
);
CREATE INDEX alliance_members_alliance ON alliance_members(alliance_id, id);
)sql"},
    // The battle pass: each player's XP and premium flag per season, the rewards claimed
    // (one row per tier and track) and the progress of each week's challenges.
    {9, R"sql(
CREATE TABLE battle_pass (
    user_id  INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    season   INTEGER NOT NULL,
    xp       INTEGER NOT NULL DEFAULT 0,
    premium  INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (user_id, season)
);
CREATE TABLE battle_pass_claims (
    user_id     INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    season      INTEGER NOT NULL,
    tier        INTEGER NOT NULL,
    track       TEXT NOT NULL,
    claimed_ms  INTEGER NOT NULL,
    PRIMARY KEY (user_id, season, tier, track)
);
CREATE TABLE battle_pass_challenges (
    user_id       INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    week          TEXT NOT NULL,
    challenge_id  TEXT NOT NULL,
    current       INTEGER NOT NULL,
    completed     INTEGER NOT NULL,
    PRIMARY KEY (user_id, week, challenge_id)
);
)sql"},
    // Chat messages and crafting orders hand their ids to clients, which keep them: a
    // client drops a message whose id it already holds, and a cancel names its order by
    // id. Without AUTOINCREMENT SQLite hands out the largest id again once its row is
    // deleted (a dissolved alliance's chat, a finished order), so both tables are rebuilt
    // with it; the copied rows set the counter to the largest id kept.
    {10, R"sql(
CREATE TABLE chat_messages_new (
    id           INTEGER PRIMARY KEY AUTOINCREMENT,
    channel      TEXT NOT NULL,
    alliance_id  INTEGER,
    user_id      INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    username     TEXT NOT NULL,
    sender_name  TEXT NOT NULL,
    text         TEXT NOT NULL,
    mentions     TEXT NOT NULL DEFAULT '[]',
    created_ms   INTEGER NOT NULL
);
INSERT INTO chat_messages_new
    (id, channel, alliance_id, user_id, username, sender_name, text, mentions, created_ms)
    SELECT id, channel, alliance_id, user_id, username, sender_name, text, mentions, created_ms
    FROM chat_messages;
DROP TABLE chat_messages;
ALTER TABLE chat_messages_new RENAME TO chat_messages;
CREATE INDEX chat_messages_channel ON chat_messages(channel, alliance_id, id);
CREATE TABLE crafting_orders_new (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id     INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    recipe_id   TEXT NOT NULL,
    quantity    INTEGER NOT NULL,
    materials   TEXT NOT NULL,
    started_ms  INTEGER NOT NULL,
    ends_ms     INTEGER NOT NULL
);
INSERT INTO crafting_orders_new
    (id, user_id, recipe_id, quantity, materials, started_ms, ends_ms)
    SELECT id, user_id, recipe_id, quantity, materials, started_ms, ends_ms FROM crafting_orders;
DROP TABLE crafting_orders;
ALTER TABLE crafting_orders_new RENAME TO crafting_orders;
CREATE INDEX crafting_orders_user ON crafting_orders(user_id, id);
)sql"},
    {11, "ALTER TABLE alliances ADD COLUMN name_key TEXT", key_alliance_names},
    // The leaderboard counts every player's defeats, claimed quests and equipped items in
    // one grouped query each; these read only the rows counted.
    {12, R"sql(
CREATE INDEX combat_instances_lost ON combat_instances(user_id)
    WHERE status IN ('failed', 'retreated');
CREATE INDEX player_quests_claimed ON player_quests(user_id) WHERE status = 'claimed';
CREATE INDEX player_items_equipped ON player_items(user_id, item_id) WHERE equipped = 1;
)sql"},
    // Enemies are fought on the server: a defeated one is down until `respawn_ms`. The
    // world is placed again (at start-up, into the emptied table) with levels that grow
    // with the distance from the spawn point; nothing refers to an enemy's row.
    {13, R"sql(
ALTER TABLE mobs ADD COLUMN respawn_ms INTEGER;
DELETE FROM mobs;
)sql"},
    // What happened to each player lately, for the dashboard (game/activity.hpp).
    {14, R"sql(
CREATE TABLE player_activity (
    id      INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    kind    TEXT NOT NULL,
    at_ms   INTEGER NOT NULL,
    detail  TEXT NOT NULL
);
CREATE INDEX player_activity_recent ON player_activity(user_id, at_ms DESC, id DESC);
)sql"},
    // The market between players (game/market.hpp). A listing holds its resource in
    // escrow while `status` is 'open'; it ends 'sold', 'cancelled' or 'expired' at
    // `ended_ms` and stays as the record of what happened. Each sale is a trade row, from
    // which the market's figures are worked out.
    {15, R"sql(
CREATE TABLE market_listings (
    id             INTEGER PRIMARY KEY AUTOINCREMENT,
    seller_id      INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    resource       TEXT NOT NULL,
    amount         INTEGER NOT NULL,
    total_price    INTEGER NOT NULL,
    created_ms     INTEGER NOT NULL,
    expires_ms     INTEGER NOT NULL,
    status         TEXT NOT NULL DEFAULT 'open',
    ended_ms       INTEGER
);
CREATE INDEX market_listings_open ON market_listings(expires_ms) WHERE status = 'open';
CREATE INDEX market_listings_seller ON market_listings(seller_id, status);
CREATE TABLE market_trades (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    listing_id  INTEGER NOT NULL,
    seller_id   INTEGER REFERENCES users(id) ON DELETE SET NULL,
    buyer_id    INTEGER REFERENCES users(id) ON DELETE SET NULL,
    resource    TEXT NOT NULL,
    amount      INTEGER NOT NULL,
    total_price INTEGER NOT NULL,
    traded_ms   INTEGER NOT NULL
);
CREATE INDEX market_trades_time ON market_trades(traded_ms);
CREATE INDEX market_trades_seller ON market_trades(seller_id, traded_ms);
CREATE INDEX market_trades_buyer ON market_trades(buyer_id, traded_ms);
)sql"},
};

}  // namespace

void apply_migrations(Database& db, int last_version) {
    db.exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY)");
    int current = 0;
    {
        auto st = db.prepare("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
        if (st.step()) {
            current = static_cast<int>(st.col_int(0));
        }
    }
    for (const auto& m : kMigrations) {
        if (m.version <= current || m.version > last_version) {
            continue;
        }
        Transaction tx(db);
        db.exec(m.sql);
        if (m.then) {
            m.then(db);
        }
        db.prepare("INSERT INTO schema_migrations(version) VALUES (?)").bind(1, m.version).run();
        tx.commit();
    }
}

}  // namespace kelvaro::db
