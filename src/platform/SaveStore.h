// The save store: one SQLite file of key → text, written into an open transaction and committed per frame.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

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

    /// Why Open did not give a usable store.
    enum class OpenStatus { Opened, Locked, CannotWrite, CannotCreate };
    /// The outcome of Open: true when the store is open, else the reason and a message for the player.
    struct OpenResult {
        OpenStatus status = OpenStatus::Opened;
        std::string message;
        explicit operator bool() const { return status == OpenStatus::Opened; }
    };

    /// Opens (or creates) `<dir>/save.db` and checks it. A file that is not a database or fails its
    /// check is moved aside to `save.db.broken-<n>` and what can still be read is carried into a new
    /// store; every key it no longer yields is then taken from the newest backup that passes its check.
    /// A store held by another process, one that cannot be written, or a folder or file that cannot be
    /// created is reported and left alone.
    OpenResult Open(const std::filesystem::path& dir);
    /// How long Open waits for a lock held by another process before it reports the store as in use.
    void SetLockWait(int milliseconds) { lockWaitMs_ = milliseconds; }
    /// An in-memory store (tests, benchmarks).
    bool OpenInMemory();
    /// Commits what is pending (logging what could not be saved) and closes the file.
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

    /// Commits the open transaction (end of frame). Cheap when nothing was written. Writes that could
    /// not be committed stay pending and are tried again at the next call; the failure is logged once.
    void EndFrame();
    /// Commits now (focus loss, scene changes).
    void Flush() { EndFrame(); }
    /// While held, every write and deletion is dropped (reads go on): the stored records are being replaced
    /// and what the running game does until it restarts must not reach them. What was written before is
    /// still committed as usual.
    void HoldWrites(bool hold);
    bool writesHeld() const { return held_; }
    /// Whether writes are waiting for a commit.
    bool dirty() const { return inTransaction_ || !pending_.empty(); }

    /// How many backups `<dir>/backups` keeps: the newest ones.
    static constexpr int kBackupsKept = 8;
    /// A start takes a backup when the newest one is at least this old (100-ns ticks: an hour).
    static constexpr std::int64_t kBackupIntervalTicks = 3600LL * 10'000'000;
    /// Takes a backup when none was taken in the hour up to `nowTicks` (the local time as clock ticks).
    /// One that cannot be written is logged in one line and costs nothing else. True when one was taken.
    bool BackUpIfDue(std::int64_t nowTicks);
    /// Takes a consistent copy of the committed store now into `<dir>/backups/save-YYYYMMDD-HHMMSS.db`
    /// (private to the player, as the store), keeping the newest kBackupsKept. Its path, or empty with
    /// the reason in `error` (not logged).
    std::filesystem::path BackUp(std::int64_t nowTicks, std::string& error);
    /// The backups of the open store's folder, newest first.
    std::vector<std::filesystem::path> Backups() const;

    /// The process-wide store the game uses.
    static SaveStore& Main();

private:
    using Rows = std::vector<std::pair<std::string, std::string>>;
    enum class Check { Ok, Locked, CannotWrite, CannotCreate, Broken };
    struct CheckResult {
        Check check = Check::Ok;
        std::string reason;
    };

    CheckResult OpenChecked(const std::filesystem::path& file);
    Rows Salvage();
    std::string RecoverFromBackups(const Rows& carried);
    bool Prepare();
    bool Begin();
    bool Exec(const char* sql);
    bool Apply(const std::string& key, const std::optional<std::string>& value);
    bool Replay();
    void ReportFailure(const std::string& what);
    void Forget();
    /// True (and logged once per hold) when writes are held.
    bool Held(std::string_view key);

    sqlite3* db_ = nullptr;
    std::filesystem::path dir_;  ///< the folder of an opened file; empty in memory
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    bool inTransaction_ = false;
    // Writes since the last good commit (nullopt: deleted), so a failed commit loses nothing.
    std::unordered_map<std::string, std::optional<std::string>> pending_;
    std::vector<std::string> pendingOrder_;  ///< keys of `pending_` in the order they were first written
    bool needReplay_ = false;  // some pending writes are not in the store's transaction yet
    bool failing_ = false;     // a failure has been logged; quiet until saving works again
    int lockWaitMs_ = 3000;
    int sessionLock_ = -1;  // descriptor of save.db.lock, held while the store is open
    bool held_ = false;
    long heldDropped_ = 0;  // writes dropped since the hold began
};

/// `$XDG_DATA_HOME/quorvandell`, else `~/.local/share/quorvandell`.
std::filesystem::path DefaultDataDir();

}  // namespace qv
