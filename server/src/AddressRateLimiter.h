// Requests per client address in the current minute, counted in this copy's memory.
#pragma once
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace qv::cloud {

/// The one thing a copy of the service counts by itself. It guards the copy (and the login provider behind the
/// sign-in) before a request costs a database round trip. Behind a load balancer that sends each address to one
/// copy, the count is exact; otherwise an address gets up to the limit from every copy. Losing it on a restart
/// only forgives the rest of a minute.
class AddressRateLimiter {
public:
    explicit AddressRateLimiter(int perMinute) : perMinute_(perMinute) {}

    /// Counts one request of `address`; false once the address is past its minute's limit.
    bool Admit(const std::string& address);
    /// Seconds until the current minute ends, for Retry-After.
    static int SecondsLeftInMinute();

private:
    int perMinute_;
    std::mutex mutex_;
    long long minute_ = -1;
    std::unordered_map<std::string, int> hits_;
};

}  // namespace qv::cloud
