// A fixed number of PostgreSQL connections shared by the request threads; a broken one is dropped and made anew.
#pragma once
#include <pqxx/pqxx>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv::cloud {

/// No connection came free in time, or none could be opened: the request is answered 503.
class DatabaseUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ConnectionPool {
public:
    using Prepare = std::function<void(pqxx::connection&)>;

    /// Connections open lazily, each prepared once by `prepare` (the statements it will run).
    ConnectionPool(std::string url, size_t size, Prepare prepare);

    class Lease {
    public:
        Lease(ConnectionPool& pool, size_t slot) : pool_(&pool), slot_(slot) {}
        Lease(Lease&& other) noexcept : pool_(other.pool_), slot_(other.slot_) { other.pool_ = nullptr; }
        Lease(const Lease&) = delete;
        ~Lease();
        pqxx::connection& operator*() const;
        pqxx::connection* operator->() const { return &**this; }
        /// The connection broke: close it, the next lease of this slot opens a new one. A break usually means
        /// the server restarted, so every connection opened before it is opened anew on its next lease too.
        void Discard();

    private:
        ConnectionPool* pool_;
        size_t slot_;
    };

    /// A connection for one request; waits up to `wait` for a free one. Throws DatabaseUnavailable.
    Lease Acquire(std::chrono::milliseconds wait = std::chrono::milliseconds(2000));

private:
    std::string url_;
    Prepare prepare_;
    /// A request waiting for a connection; Release hands a freed slot straight to the one that waited longest.
    struct Waiter {
        std::condition_variable handed;
        std::optional<size_t> slot;
    };
    std::mutex mutex_;
    std::deque<Waiter*> waiters_;
    std::vector<std::unique_ptr<pqxx::connection>> connections_;
    std::vector<unsigned long> openedAfter_;  ///< per slot: the count of breaks when its connection opened
    std::vector<size_t> free_;
    std::atomic<unsigned long> breaks_{0};

    void Release(size_t slot);
};

}  // namespace qv::cloud
