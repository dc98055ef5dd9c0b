#pragma once

namespace kelvaro::db {

class Database;

// Brings the schema up to the newest version. Each numbered step runs once, in its own
// transaction, and records itself in schema_migrations.
void apply_migrations(Database& db);

}  // namespace kelvaro::db
