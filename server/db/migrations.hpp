#pragma once

#include <limits>

namespace kelvaro::db {

class Database;

// Brings the schema up to the newest version (or only up to `last_version`, which tests
// use to make a database as an earlier release left it). Each numbered step runs once,
// in its own transaction, and records itself in schema_migrations.
void apply_migrations(Database& db, int last_version = std::numeric_limits<int>::max());

}  // namespace kelvaro::db
