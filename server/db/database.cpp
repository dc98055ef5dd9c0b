#include "db/database.hpp"

#include "db/migrations.hpp"

namespace kelvaro::db {

namespace {
// SQLite's own rule for the log's size: past this many pages a commit copies the log
// back into the database file.
constexpr int kCheckpointPages = 1000;
// Distinct statement texts a connection keeps compiled; the program has a few hundred,
// and any beyond are compiled each time.
constexpr std::size_t kKeptStatements = 512;

[[noreturn]] void fail(sqlite3* db, int rc, const std::string& context) {
    throw DbError(context + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)), rc);
}

// SQLite counts every allocation under one process-wide lock unless told not to; with
// many connections in use at once that lock, not the queries, sets the pace. Nothing
// here reads those counts. Done once, before the first connection opens.
void configure_sqlite_once() {
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return sqlite3_initialize() == SQLITE_OK;
    }();
    (void)configured;
}
}  // namespace

namespace {
sqlite3_stmt* compile(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail(db, rc, "prepare");
    }
    return stmt;
}
}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db), stmt_(compile(db, sql)) {}

Statement::~Statement() {
    if (slot_ && !*slot_) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        *slot_ = stmt_;
        return;
    }
    sqlite3_finalize(stmt_);
}

Statement& Statement::bind(int pos, std::int64_t v) {
    int rc = sqlite3_bind_int64(stmt_, pos, v);
    if (rc != SQLITE_OK) {
        fail(db_, rc, "bind");
    }
    return *this;
}

Statement& Statement::bind(int pos, double v) {
    int rc = sqlite3_bind_double(stmt_, pos, v);
    if (rc != SQLITE_OK) {
        fail(db_, rc, "bind");
    }
    return *this;
}

Statement& Statement::bind(int pos, std::string_view v) {
    int rc = sqlite3_bind_text(stmt_, pos, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) {
        fail(db_, rc, "bind");
    }
    return *this;
}

Statement& Statement::bind_blob(int pos, const void* data, std::size_t size) {
    int rc = sqlite3_bind_blob(stmt_, pos, data, static_cast<int>(size), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) {
        fail(db_, rc, "bind");
    }
    return *this;
}

Statement& Statement::bind_null(int pos) {
    int rc = sqlite3_bind_null(stmt_, pos);
    if (rc != SQLITE_OK) {
        fail(db_, rc, "bind");
    }
    return *this;
}

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    fail(db_, rc, "step");
}

void Statement::run() {
    while (step()) {
    }
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::col_int(int i) const {
    return sqlite3_column_int64(stmt_, i);
}
double Statement::col_double(int i) const {
    return sqlite3_column_double(stmt_, i);
}
bool Statement::col_null(int i) const {
    return sqlite3_column_type(stmt_, i) == SQLITE_NULL;
}

std::string Statement::col_text(int i) const {
    const unsigned char* p = sqlite3_column_text(stmt_, i);
    int n = sqlite3_column_bytes(stmt_, i);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n))
             : std::string();
}

Database::Database(const std::string& path, int schema_version) {
    configure_sqlite_once();
    int rc =
        sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = "cannot open database " + path + ": " +
                          (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        sqlite3_close(db_);
        db_ = nullptr;
        throw DbError(msg, rc);
    }
    sqlite3_busy_timeout(db_, 5000);
    exec("PRAGMA journal_mode=WAL");
    // FULL: an answered change is on disk before the answer leaves, even across power loss.
    exec("PRAGMA synchronous=FULL");
    exec("PRAGMA foreign_keys=ON");
    count_commits();
    apply_migrations(*this, schema_version);
}

void Database::count_commits() {
    // Before: the only hook a database without a log (in memory) calls.
    sqlite3_commit_hook(
        db_,
        [](void* self) {
            static_cast<Database*>(self)->commits_.fetch_add(1, std::memory_order_acq_rel);
            return 0;
        },
        this);
    // After, once the commit is in the log and readers can see it. Taking this hook
    // replaces SQLite's automatic checkpoint, which is therefore done here as it would be.
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3* db, const char* name, int pages) {
            static_cast<Database*>(self)->commits_.fetch_add(1, std::memory_order_acq_rel);
            if (pages >= kCheckpointPages) {
                sqlite3_wal_checkpoint(db, name);
            }
            return SQLITE_OK;
        },
        this);
}

Database::Database(const std::string& path, ReadOnly) {
    configure_sqlite_once();
    int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = "cannot open database " + path +
                          " to read: " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        sqlite3_close(db_);
        db_ = nullptr;
        throw DbError(msg, rc);
    }
    sqlite3_busy_timeout(db_, 5000);
}

Database::~Database() {
    for (auto& [sql, stmt] : kept_) {
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db_);
}

Statement Database::prepare(std::string_view sql) {
    auto it = kept_.find(std::string(sql));
    if (it == kept_.end()) {
        if (kept_.size() >= kKeptStatements) {
            return Statement(db_, sql);
        }
        it = kept_.emplace(std::string(sql), nullptr).first;
    }
    sqlite3_stmt* stmt = it->second;
    if (stmt) {
        it->second = nullptr;
    } else {
        // First use, or the kept one is in use further up (the same query nested).
        stmt = compile(db_, sql);
    }
    return Statement(db_, stmt, &it->second);
}

void Database::exec(const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        throw DbError("exec: " + msg, rc);
    }
}

Transaction::Transaction(Database& db) : db_(db), nested_(db.in_transaction()) {
    db_.exec(nested_ ? "SAVEPOINT nested" : "BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (!done_) {
        try {
            db_.exec(nested_ ? "ROLLBACK TO nested; RELEASE nested" : "ROLLBACK");
        } catch (...) {
            // Nothing more can be done; SQLite rolls back on its own when the
            // connection closes.
        }
    }
}

void Transaction::commit() {
    db_.exec(nested_ ? "RELEASE nested" : "COMMIT");
    done_ = true;
}

}  // namespace kelvaro::db
