#pragma once
// Thin RAII wrapper over SQLite: one connection, prepared statements, transactions.
// Every value that comes from outside is bound as a parameter; SQL text is always a
// literal of this program.

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kelvaro::db {

class DbError : public std::runtime_error {
  public:
    DbError(const std::string& what, int code) : std::runtime_error(what), code_(code) {}
    int code() const { return code_; }
    // A UNIQUE or PRIMARY KEY constraint refused the change.
    bool is_constraint() const { return (code_ & 0xff) == SQLITE_CONSTRAINT; }

  private:
    int code_;
};

class Statement {
  public:
    Statement(sqlite3* db, std::string_view sql);
    // A statement kept by its connection: `slot` is where it goes back, reset, when this
    // is destroyed (or, if the slot has been filled meanwhile, it is finalized).
    Statement(sqlite3* db, sqlite3_stmt* stmt, sqlite3_stmt** slot)
        : db_(db), stmt_(stmt), slot_(slot) {}
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binding uses 1-based parameter positions, as SQLite does.
    Statement& bind(int pos, std::int64_t v);
    Statement& bind(int pos, int v) { return bind(pos, static_cast<std::int64_t>(v)); }
    Statement& bind(int pos, double v);
    Statement& bind(int pos, std::string_view v);
    Statement& bind(int pos, const char* v) { return bind(pos, std::string_view(v)); }
    Statement& bind_blob(int pos, const void* data, std::size_t size);
    Statement& bind_null(int pos);
    Statement& bind(int pos, const std::optional<std::int64_t>& v) {
        return v ? bind(pos, *v) : bind_null(pos);
    }

    // Advances to the next row; false when the statement is done.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    // Makes the statement ready to run again with new bindings.
    void reset();

    std::int64_t col_int(int i) const;
    double col_double(int i) const;
    std::string col_text(int i) const;
    bool col_null(int i) const;
    std::optional<std::int64_t> col_opt_int(int i) const {
        return col_null(i) ? std::nullopt : std::optional<std::int64_t>(col_int(i));
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    sqlite3_stmt** slot_ = nullptr;
};

class Database {
  public:
    struct ReadOnly {};
    static constexpr ReadOnly kReadOnly{};

    // Opens (creating when absent) the database file, turns on WAL and foreign keys and
    // applies the pending migrations (tests stop at `schema_version` to make a database
    // as an earlier release left it).
    explicit Database(const std::string& path,
                      int schema_version = std::numeric_limits<int>::max());
    // A connection that can only read a database the writer has made (see ReadPool).
    Database(const std::string& path, ReadOnly);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The same SQL text is compiled once per connection and kept: compiling costs more
    // than most of the queries this program runs.
    Statement prepare(std::string_view sql);
    void exec(const char* sql);
    std::int64_t last_insert_id() const { return sqlite3_last_insert_rowid(db_); }
    int changes() const { return sqlite3_changes(db_); }
    bool in_transaction() const { return sqlite3_get_autocommit(db_) == 0; }
    // Rows changed through this connection since it opened.
    std::int64_t total_changes() const { return sqlite3_total_changes(db_); }

    // How many transactions this connection has committed, counted once as a commit
    // begins and once as it has landed, so a reader that noted the count before its
    // snapshot knows that an equal count later means nothing has changed since.
    std::uint64_t commits() const { return commits_.load(std::memory_order_acquire); }

    // All access goes through this lock: one writer, one reader at a time on the one
    // connection. Game handlers hold it for the duration of a request's storage work.
    std::mutex& mutex() { return mutex_; }

  private:
    void count_commits();

    sqlite3* db_ = nullptr;
    // Idle compiled statements by their text; a slot is empty while its statement is in
    // use. Node addresses are stable, so a statement in use knows its slot.
    std::unordered_map<std::string, sqlite3_stmt*> kept_;
    std::mutex mutex_;
    std::atomic<std::uint64_t> commits_{0};
};

// Commits on commit(), rolls back when destroyed without it (exceptions included).
// Opened inside another transaction it is a savepoint of it: its commit keeps its work
// for the outer one to commit, its rollback undoes its own work alone.
class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

  private:
    Database& db_;
    bool nested_ = false;
    bool done_ = false;
};

}  // namespace kelvaro::db
