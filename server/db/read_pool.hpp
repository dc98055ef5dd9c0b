#pragma once
// Read-only connections beside the one writer. In WAL mode a reader sees the last
// committed state and neither waits for the writer nor holds it up, so reads taken from
// here run side by side with each other and with a write in progress.

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "db/database.hpp"

namespace kelvaro::db {

class ReadPool {
  public:
    // Up to `size` connections to the database file at `path`, opened as they are first
    // needed; the writer must have created the file and its tables already.
    ReadPool(std::string path, std::size_t size);

    // A connection held for one request; it goes back to the pool when destroyed.
    class Lease {
      public:
        Lease(ReadPool& pool, std::unique_ptr<Database> db) : pool_(&pool), db_(std::move(db)) {}
        ~Lease();
        Lease(Lease&& other) noexcept = default;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        Database& db() { return *db_; }

      private:
        ReadPool* pool_;
        std::unique_ptr<Database> db_;
    };

    // Waits while every connection is in use.
    Lease lease();

  private:
    void give_back(std::unique_ptr<Database> db);

    std::string path_;
    std::size_t size_;
    std::size_t opened_ = 0;
    std::vector<std::unique_ptr<Database>> idle_;
    std::mutex mutex_;
    std::condition_variable returned_;
};

// A read transaction: every statement in it sees the same committed state. Ends (rolls
// back, there being nothing to keep) when destroyed.
class ReadTransaction {
  public:
    explicit ReadTransaction(Database& db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

  private:
    Database& db_;
};

}  // namespace kelvaro::db
