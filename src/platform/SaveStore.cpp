// SQLite-backed save store: WAL journal, synchronous=NORMAL, one transaction per frame.
#include "platform/SaveStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <charconv>
#include <cstdlib>
#include <system_error>

#include "platform/Log.h"

namespace qv {

SaveStore::~SaveStore() { Close(); }

SaveStore& SaveStore::Main() {
    static SaveStore store;
    return store;
}

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "quorvandell";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "quorvandell";
    return std::filesystem::current_path() / "quorvandell-data";
}

namespace {
bool IsReadableDatabase(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr) != SQLITE_OK) return false;
    int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    return rc == SQLITE_ROW;
}
}  // namespace

bool SaveStore::Open(const std::filesystem::path& dir) {
    Close();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) Log::Error("save store: cannot create " + dir.string() + ": " + ec.message());
    std::filesystem::path file = dir / "save.db";
    for (int attempt = 0; attempt < 2; ++attempt) {
        int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db_, 2000);
            if (IsReadableDatabase(db_) && Prepare()) {
                ::chmod(file.c_str(), 0600);
                return true;
            }
        }
        Log::Error("save store: " + file.string() + " is not a readable database (" +
                   (db_ ? sqlite3_errmsg(db_) : "open failed") + ")");
        Close();
        if (attempt == 0 && std::filesystem::exists(file)) {
            // Keep the unreadable file for inspection instead of deleting a player's progress.
            for (int n = 1; n < 1000; ++n) {
                auto aside = file;
                aside += ".broken-" + std::to_string(n);
                if (!std::filesystem::exists(aside)) {
                    std::filesystem::rename(file, aside, ec);
                    for (const char* ext : {"-wal", "-shm"}) {
                        auto side = file;
                        side += ext;
                        std::filesystem::remove(side, ec);
                    }
                    Log::Error("save store: moved it to " + aside.string() + " and started a new store");
                    break;
                }
            }
        }
    }
    return false;
}

bool SaveStore::OpenInMemory() {
    Close();
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK) {
        Close();
        return false;
    }
    return Prepare();
}

bool SaveStore::Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        Log::Error(std::string("save store: ") + (err ? err : "error") + " in " + sql);
        sqlite3_free(err);
        return false;
    }
    return true;
}

bool SaveStore::Prepare() {
    Exec("PRAGMA journal_mode=WAL");
    if (!Exec("PRAGMA synchronous=NORMAL")) return false;
    if (!Exec("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)")) return false;
    auto prep = [this](const char* sql, sqlite3_stmt** out) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
    };
    return prep("SELECT value FROM kv WHERE key=?1", &get_) &&
           prep("INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value=excluded.value",
                &put_) &&
           prep("DELETE FROM kv WHERE key=?1", &del_) && prep("BEGIN", &begin_) && prep("COMMIT", &commit_);
}

void SaveStore::Close() {
    if (!db_) return;
    EndFrame();
    for (sqlite3_stmt** s : {&get_, &put_, &del_, &begin_, &commit_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
    inTransaction_ = false;
}

void SaveStore::Begin() {
    if (inTransaction_ || !db_) return;
    sqlite3_reset(begin_);
    if (sqlite3_step(begin_) == SQLITE_DONE) inTransaction_ = true;
}

void SaveStore::EndFrame() {
    if (!inTransaction_ || !db_) return;
    sqlite3_reset(commit_);
    int rc = sqlite3_step(commit_);
    if (rc != SQLITE_DONE) Log::Error(std::string("save store: commit failed: ") + sqlite3_errmsg(db_));
    inTransaction_ = false;
}

bool SaveStore::HasKey(std::string_view key) { return GetString(key).has_value(); }

std::optional<std::string> SaveStore::GetString(std::string_view key) {
    if (!db_) return std::nullopt;
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    std::optional<std::string> result;
    if (sqlite3_step(get_) == SQLITE_ROW) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 0));
        int n = sqlite3_column_bytes(get_, 0);
        result.emplace(text ? text : "", static_cast<std::size_t>(n));
    }
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return result;
}

std::string SaveStore::GetString(std::string_view key, std::string_view fallback) {
    auto v = GetString(key);
    return v ? *v : std::string(fallback);
}

void SaveStore::SetString(std::string_view key, std::string_view value) {
    if (!db_) return;
    Begin();
    sqlite3_reset(put_);
    sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(put_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    if (sqlite3_step(put_) != SQLITE_DONE)
        Log::Error("save store: cannot write " + std::string(key) + ": " + sqlite3_errmsg(db_));
    sqlite3_reset(put_);
    sqlite3_clear_bindings(put_);
}

int SaveStore::GetInt(std::string_view key, int fallback) {
    auto text = GetString(key);
    if (!text) return fallback;
    int value = 0;
    auto [ptr, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc() || ptr != text->data() + text->size()) return fallback;
    return value;
}

void SaveStore::SetInt(std::string_view key, int value) { SetString(key, std::to_string(value)); }

void SaveStore::DeleteKey(std::string_view key) {
    if (!db_) return;
    Begin();
    sqlite3_reset(del_);
    sqlite3_bind_text(del_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_step(del_);
    sqlite3_reset(del_);
    sqlite3_clear_bindings(del_);
}

}  // namespace qv
