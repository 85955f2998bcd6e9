// One line per event on standard error, with the time.
#include "ServiceLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace qv::cloud {

namespace {
std::mutex g_mutex;

// The line is printed and flushed under the lock, so lines from different threads do not mix. The
// time is taken before it, so neighbouring lines can be slightly out of order. The length is
// passed because a string_view need not end in a zero.
void Write(const char* level, std::string_view line) {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::lock_guard lock(g_mutex);
    std::fprintf(stderr, "%s %s %.*s\n", stamp, level, static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
}
}  // namespace

void ServiceLog::Info(std::string_view line) { Write("info", line); }
void ServiceLog::Warn(std::string_view line) { Write("warn", line); }
void ServiceLog::Error(std::string_view line) { Write("error", line); }

}  // namespace qv::cloud
