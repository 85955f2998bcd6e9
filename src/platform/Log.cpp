// Diagnostic log: one line per message on stderr, with a once-per-key variant for missing resources.
#include "platform/Log.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_set>

namespace qv {
namespace {
// Prints each message on stderr or hands it to a replacement sink. One mutex guards the sink, the
// verbosity flag and the keys already warned about, so lines from several threads never mix. Once
// filters by key, then goes through Write.
std::mutex g_mutex;
std::function<void(Log::Level, std::string_view)> g_sink;
std::unordered_set<std::string> g_onceKeys;
bool g_verbose = true;

const char* LevelName(Log::Level level) {
    switch (level) {
        case Log::Level::Info: return "info";
        case Log::Level::Warn: return "warn";
        case Log::Level::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::Write(Level level, std::string_view msg) {
    std::lock_guard lock(g_mutex);
    // Quiet mode drops Info lines only while no sink is set; a sink still receives them.
    if (level == Level::Info && !g_verbose && !g_sink) return;
    if (g_sink) {
        // Runs with the mutex held, so a sink must not call back into Log.
        g_sink(level, msg);
        return;
    }
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(msg.size()), msg.data());
}

void Log::Once(std::string_view key, std::string_view msg) {
    {
        // This lock ends before Write, which takes the same non-recursive mutex.
        std::lock_guard lock(g_mutex);
        if (!g_onceKeys.emplace(key).second) return;
    }
    Write(Level::Warn, msg);
}

void Log::SetSink(std::function<void(Level, std::string_view)> sink) {
    std::lock_guard lock(g_mutex);
    g_sink = std::move(sink);
}

void Log::SetVerbose(bool verbose) {
    std::lock_guard lock(g_mutex);
    g_verbose = verbose;
}

void Log::ResetOnce() {
    std::lock_guard lock(g_mutex);
    g_onceKeys.clear();
}

}  // namespace qv
