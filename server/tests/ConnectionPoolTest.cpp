// The database connections under a burst: a request that waits for one is served before any that comes later.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CloudWorld.h"
#include "ConnectionPool.h"

namespace qv::cloud::test {
namespace {

TEST(ConnectionPoolTest, AFreedConnectionGoesToTheRequestThatWaitedLongest) {
    ConnectionPool pool(CloudWorld::Get().database, 1, nullptr);
    for (int round = 0; round < 10; ++round) {
        std::optional<ConnectionPool::Lease> held(pool.Acquire());
        std::atomic<bool> waiting{false}, served{false};
        std::thread first([&] {
            waiting = true;
            auto lease = pool.Acquire(std::chrono::milliseconds(5000));
            served = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the request's statements
        });
        while (!waiting) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // asleep in Acquire by now
        held.reset();
        // Arriving just as the connection comes free, this request finds it taken.
        EXPECT_THROW(pool.Acquire(std::chrono::milliseconds(0)), DatabaseUnavailable) << "round " << round;
        first.join();
        EXPECT_TRUE(served);
    }
}

}  // namespace
}  // namespace qv::cloud::test
