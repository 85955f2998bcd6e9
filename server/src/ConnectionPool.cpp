// A fixed number of PostgreSQL connections shared by the request threads.
#include "ConnectionPool.h"

#include <algorithm>

namespace qv::cloud {

ConnectionPool::ConnectionPool(std::string url, size_t size, Prepare prepare)
    : url_(std::move(url)), prepare_(std::move(prepare)), connections_(size), openedAfter_(size, 0) {
    for (size_t i = size; i-- > 0;) free_.push_back(i);
}

ConnectionPool::Lease ConnectionPool::Acquire(std::chrono::milliseconds wait) {
    size_t slot;
    {
        // First come, first served: under a burst, a request that arrives as a connection comes free does not take
        // it from one that has waited, so no request waits far longer than the others.
        std::unique_lock lock(mutex_);
        if (!free_.empty() && waiters_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            Waiter me;
            waiters_.push_back(&me);
            if (!me.handed.wait_for(lock, wait, [&] { return me.slot.has_value(); })) {
                waiters_.erase(std::find(waiters_.begin(), waiters_.end(), &me));
                throw DatabaseUnavailable("every database connection is busy");
            }
            slot = *me.slot;
        }
    }
    Lease lease(*this, slot);
    auto& conn = connections_[slot];
    if (conn && (!conn->is_open() || openedAfter_[slot] < breaks_)) conn.reset();
    if (!conn) {
        unsigned long breaks = breaks_;
        try {
            auto fresh = std::make_unique<pqxx::connection>(url_);
            // An answer goes out only after its write is on disk, whatever the server's default.
            pqxx::nontransaction(*fresh).exec("SET synchronous_commit TO on");
            if (prepare_) prepare_(*fresh);
            conn = std::move(fresh);
            openedAfter_[slot] = breaks;
        } catch (const pqxx::failure& e) {
            // Refused, starting up, shutting down, out of connection slots: all mean "not now".
            throw DatabaseUnavailable(std::string("the database cannot be reached: ") + e.what());
        }
    }
    return lease;
}

void ConnectionPool::Release(size_t slot) {
    std::lock_guard lock(mutex_);
    if (waiters_.empty()) {
        free_.push_back(slot);
        return;
    }
    Waiter* next = waiters_.front();
    waiters_.pop_front();
    next->slot = slot;
    next->handed.notify_one();
}

ConnectionPool::Lease::~Lease() {
    if (pool_) pool_->Release(slot_);
}

pqxx::connection& ConnectionPool::Lease::operator*() const { return *pool_->connections_[slot_]; }

void ConnectionPool::Lease::Discard() {
    if (!pool_) return;
    pool_->connections_[slot_].reset();
    ++pool_->breaks_;
}

}  // namespace qv::cloud
