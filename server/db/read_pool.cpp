/*
 * Lends out read-only connections: a lease takes an idle one or opens another up to the limit, and
 * its destructor returns it and wakes one waiter.
 */
#include "db/read_pool.hpp"

namespace kelvaro::db {

ReadPool::ReadPool(std::string path, std::size_t size) : path_(std::move(path)), size_(size) {}

ReadPool::Lease::~Lease() {
    // A moved-from lease holds null and returns nothing, so each connection goes back once.
    if (db_) {
        pool_->give_back(std::move(db_));
    }
}

ReadPool::Lease ReadPool::lease() {
    std::unique_lock<std::mutex> lock(mutex_);
    returned_.wait(lock, [this] { return !idle_.empty() || opened_ < size_; });
    if (!idle_.empty()) {
        auto db = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(db));
    }
    // Counted before unlocking, so callers arriving while this one opens cannot push the total
    // past `size_`; a failed open gives the place back.
    ++opened_;
    lock.unlock();
    try {
        return Lease(*this, std::make_unique<Database>(path_, Database::kReadOnly));
    } catch (...) {
        std::lock_guard<std::mutex> again(mutex_);
        --opened_;
        returned_.notify_one();
        throw;
    }
}

void ReadPool::give_back(std::unique_ptr<Database> db) {
    std::lock_guard<std::mutex> lock(mutex_);
    idle_.push_back(std::move(db));
    returned_.notify_one();
}

ReadTransaction::ReadTransaction(Database& db) : db_(db) {
    db_.exec("BEGIN");
}

ReadTransaction::~ReadTransaction() {
    try {
        db_.exec("ROLLBACK");
    } catch (...) {
        // Nothing was written; closing or reusing the connection ends it all the same.
    }
}

}  // namespace kelvaro::db
