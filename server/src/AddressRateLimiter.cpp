// Fixed one-minute windows: the whole table is dropped when the minute turns, so it never outgrows one minute.
#include "AddressRateLimiter.h"

namespace qv::cloud {

namespace {
long long SecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
}  // namespace

bool AddressRateLimiter::Admit(const std::string& address) {
    long long minute = SecondsNow() / 60;
    std::lock_guard lock(mutex_);
    if (minute != minute_) {
        hits_.clear();
        minute_ = minute;
    }
    return ++hits_[address] <= perMinute_;
}

int AddressRateLimiter::SecondsLeftInMinute() { return static_cast<int>(60 - SecondsNow() % 60); }

}  // namespace qv::cloud
