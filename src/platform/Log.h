// Diagnostic log of the engine and the game: stderr (and an optional sink for tests), never shown to the player.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace qv {

class Log {
public:
    enum class Level { Info, Warn, Error };

    static void Info(std::string_view msg) { Write(Level::Info, msg); }
    static void Warn(std::string_view msg) { Write(Level::Warn, msg); }
    static void Error(std::string_view msg) { Write(Level::Error, msg); }
    /// Logs a warning the first time `key` is seen in this process; later calls with the same key are silent.
    static void Once(std::string_view key, std::string_view msg);
    static void Write(Level level, std::string_view msg);

    /// Replaces the output (tests capture lines); an empty function restores stderr.
    static void SetSink(std::function<void(Level, std::string_view)> sink);
    /// Quiets Info lines (headless runs, benchmarks).
    static void SetVerbose(bool verbose);
    /// Forgets the keys seen by Once (tests).
    static void ResetOnce();
};

}  // namespace qv
