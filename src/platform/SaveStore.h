// The save store: one SQLite file of key → text, written into an open transaction and committed per frame.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace qv {

/// Key-value store of strings (and integers stored as their decimal text) in `save.db`.
/// Writes go into an open transaction at once and are committed by EndFrame(), Flush() and Close(),
/// so a crash loses at most the writes of the current frame and never leaves a value half written.
class SaveStore {
public:
    SaveStore() = default;
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    /// Opens (or creates) `<dir>/save.db`; a file that is not a readable database is moved aside to
    /// `save.db.broken-<n>` and a new store is started. Returns false only when no store could be opened.
    bool Open(const std::filesystem::path& dir);
    /// An in-memory store (tests, benchmarks).
    bool OpenInMemory();
    void Close();
    bool isOpen() const { return db_ != nullptr; }

    bool HasKey(std::string_view key);
    std::optional<std::string> GetString(std::string_view key);
    std::string GetString(std::string_view key, std::string_view fallback);
    void SetString(std::string_view key, std::string_view value);
    /// The integer under `key`, or `fallback` when absent or not a decimal integer.
    int GetInt(std::string_view key, int fallback);
    void SetInt(std::string_view key, int value);
    void DeleteKey(std::string_view key);

    /// Commits the open transaction (end of frame). Cheap when nothing was written.
    void EndFrame();
    /// Commits now (focus loss, scene changes).
    void Flush() { EndFrame(); }
    bool dirty() const { return inTransaction_; }

    /// The process-wide store the game uses.
    static SaveStore& Main();

private:
    bool Prepare();
    void Begin();
    bool Exec(const char* sql);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    bool inTransaction_ = false;
};

/// `$XDG_DATA_HOME/quorvandell`, else `~/.local/share/quorvandell`.
std::filesystem::path DefaultDataDir();

}  // namespace qv
